#include "ui/simple/PickArea.h"

#include <QLayout>
#include <QPainter>

namespace tessul {

PickArea::PickArea(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize PickArea::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize();
}

QSize PickArea::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize();
}

void PickArea::paintEvent(QPaintEvent*) {
    // Plain: the face is the children. While pressed, a faint veil says so.
    if (isDown()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRoundedRect(rect(), 6, 6);
    }
}

} // namespace tessul
