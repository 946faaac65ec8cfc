/*
 * Computes the stage picture and its inverse, the distance for a drag. Both use stageTravel, so
 * the bar follows the pointer.
 */
#include "ui/studio/StageGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessul {

double stageTravel(double height) {
    return height - 90;
}

StageGeometry stageGeometry(const StageSpec& stage, double width, double height) {
    StageGeometry g;
    // Off the desk the bar ignores the stage's width and distance.
    const bool desk = stage.placement == Placement::desk;
    g.widthFraction = desk ? 0.35 + 0.35 * stage.width : 0.75;
    // At height 120 distance 1 gives 18 and distance 0 gives 48.
    const double top = desk ? 18 + (1 - stage.distance) * stageTravel(height) : height - 58;
    const double barWidth = g.widthFraction * width;
    const double centre = width / 2;
    g.keyboard = QRectF(centre - barWidth / 2, top, barWidth, 18);
    g.listener = QPointF(centre, height - 26);
    g.leftLine = QLineF(centre - barWidth / 2 + 8, top + 18, centre - 18, height - 34);
    g.rightLine = QLineF(centre + barWidth / 2 - 8, top + 18, centre + 18, height - 34);
    return g;
}

std::optional<double> draggedDistance(double startDistance, double translation, double height) {
    // Keeps the divisor at 1 or more.
    if (height < 91) {
        return std::nullopt;
    }
    return std::clamp(startDistance - translation / stageTravel(height), 0.0, 1.0);
}

long long stageCentimetres(double distance) {
    // 0.41 gives 49.6, read as 49.
    return static_cast<long long>(std::trunc(distance * 60 + 25));
}

} // namespace tessul
