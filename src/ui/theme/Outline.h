// Rounded shapes outlined inside their edge: the rectangle is inset by half the pen, so
// that the line lies within the widget's own pixels. Panels, cards and tiles draw their
// background with it.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tessul {

// `bounds` rounded by `radius`, filled with `fill` and outlined by a `width` line of
// `line` that lies inside `bounds`.
void paintOutlined(QPainter& painter, const QRectF& bounds, double radius, const QColor& fill,
                   const QColor& line, double width = 1);

// The theme's panel: the control background with a hairline separator border.
void paintPanel(QPainter& painter, const QRectF& bounds, double radius);

} // namespace tessul
