#include "ui/controls/Divider.h"

#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::instance().color(ColorRole::separator));
}

} // namespace tessul
