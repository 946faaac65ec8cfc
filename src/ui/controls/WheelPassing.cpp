/*
 * Walks up from a widget's parent and sends a copy of its wheel event to the first scroll area's
 * viewport.
 */
#include "ui/controls/WheelPassing.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>

namespace tessul {

void passWheelToScrollArea(QWidget* widget, QWheelEvent* event) {
    // Ignored first, so that an exit without a scroll area leaves it so.
    event->ignore();
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            QWheelEvent turn(area->viewport()->mapFromGlobal(event->globalPosition()),
                             event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                             event->buttons(), event->modifiers(), event->phase(),
                             event->inverted(), event->source(), event->pointingDevice());
            QCoreApplication::sendEvent(area->viewport(), &turn);
            event->accept();
            return;
        }
        // The search stops at the enclosing window, tested after the scroll area cast.
        if (w->isWindow()) {
            return;
        }
    }
}

} // namespace tessul
