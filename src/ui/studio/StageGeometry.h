// Where the stage drawing puts the keyboard, the listener and the two lines between
// them: a pure function of the stage and the drawing's size, so that the picture and
// the drag are pinned without looking at pixels.
#pragma once

#include "core/StageSpec.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace tessul {

struct StageGeometry {
    double widthFraction = 0; // of the drawing's width, taken by the keyboard
    QRectF keyboard;          // the bar, 18 high
    QPointF listener;         // centre of the circle
    double listenerDiameter = 34;
    QLineF leftLine;
    QLineF rightLine;

    bool operator==(const StageGeometry&) const = default;
};

// The keyboard's vertical travel, H − 90: how far the bar moves between distance 1 and
// distance 0 on the desk.
double stageTravel(double height);

StageGeometry stageGeometry(const StageSpec& stage, double width, double height);

// The distance a drag that started at `startDistance` and has moved `translation`
// points down gives, clamped to 0 ... 1; none when the drawing is too low (under 91
// points) for the keyboard to travel.
std::optional<double> draggedDistance(double startDistance, double translation, double height);

// The centimetres read out for a distance: 25 at 0 to 85 at 1, the fraction dropped.
long long stageCentimetres(double distance);

} // namespace tessul
