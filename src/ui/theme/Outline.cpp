/*
 * Draws filled rounded rectangles with an outline, and panels as the same shape in colours fetched
 * from the theme at each call.
 */
#include "ui/theme/Outline.h"

#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

void paintOutlined(QPainter& painter, const QRectF& bounds, double radius, const QColor& fill,
                   const QColor& line, double width) {
    // With a width of 1, bounds 100 wide are drawn 99 wide, and the pen's outer half fills the
    // rest. The painter keeps the new pen and brush afterwards.
    const double half = width / 2;
    painter.setBrush(fill);
    painter.setPen(QPen(line, width));
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius, radius);
}

void paintPanel(QPainter& painter, const QRectF& bounds, double radius) {
    const Theme& theme = Theme::instance();
    paintOutlined(painter, bounds, radius, theme.color(ColorRole::controlBackground),
                  theme.color(ColorRole::separator));
}

} // namespace tessul
