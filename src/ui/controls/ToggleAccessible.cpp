/*
 * Answers from the live button and the `on_` callback, keeping no state of its own to go stale.
 */
#include "ui/controls/ToggleAccessible.h"

namespace tessul {

QString ToggleAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? button()->text() : name;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ToggleAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = on_();
    return s;
}

QStringList ToggleAccessible::actionNames() const {
    return {pressAction(), toggleAction()};
}

void ToggleAccessible::doAction(const QString& name) {
    // Either action takes the same path as a mouse click, so `clicked` handlers run.
    if (button()->isEnabled() && (name == pressAction() || name == toggleAction())) {
        button()->click();
    }
}

void ToggleAccessible::notify(QAbstractButton* button) {
    QAccessible::State changed;
    // Marks which state changed, not its new value; that is read through state().
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tessul
