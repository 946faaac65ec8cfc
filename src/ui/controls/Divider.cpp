/*
 * Fixes a widget at one pixel of thickness and lets it expand along its length, so that filling
 * its whole rectangle draws the line, with no pen to place.
 */
#include "ui/controls/Divider.h"

#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

Divider::Divider(QWidget* parent) : Divider(Qt::Horizontal, parent) {}

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::instance().color(ColorRole::separator));
}

} // namespace tessul
