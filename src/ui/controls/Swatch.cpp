/*
 * Keeps a colour parsed from hex text and paints it as a centred rounded square, through the same
 * static paint() that other widgets can call with their own painter.
 */
#include "ui/controls/Swatch.h"

#include "ui/controls/HexColor.h"

#include <QPainter>

#include <cmath>

namespace tessul {

Swatch::Swatch(std::string_view hex, double edge, QWidget* parent)
    : QWidget(parent), color_(colorFromHex(hex)), edge_(edge) {
    // Widgets have whole sizes, so an edge of 10.5 gets a widget of 11 and paintEvent() centres
    // the square with 0.25 around it.
    const int side = static_cast<int>(std::ceil(edge));
    setFixedSize(side, side);
}

void Swatch::setHex(std::string_view hex) {
    const QColor c = colorFromHex(hex);
    if (c != color_) {
        color_ = c;
        update();
    }
}

void Swatch::paint(QPainter& painter, const QRectF& square, const QColor& color) {
    const double radius = cornerRadius(square.width());
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(square, radius, radius);
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(QPointF(0, 0), QSizeF(edge_, edge_));
    paint(painter, square.translated(QRectF(rect()).center() - square.center()), color_);
}

} // namespace tessul
