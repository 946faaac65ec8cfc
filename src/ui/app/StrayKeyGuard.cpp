#include "ui/app/StrayKeyGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tessul {

namespace {

// The control a focus widget stands for: a spin box's inner line edit is the spin box.
QWidget* owner(QWidget* focus) {
    while (focus->parentWidget() && focus->parentWidget()->focusProxy() == focus) {
        focus = focus->parentWidget();
    }
    return focus;
}

// Whether `widget` is `field` or lies in it, also in a window that belongs to it.
bool within(const QWidget* widget, const QWidget* field) {
    for (; widget; widget = widget->parentWidget()) {
        if (widget == field) {
            return true;
        }
    }
    return false;
}

} // namespace

StrayKeyGuard& StrayKeyGuard::shared() {
    static StrayKeyGuard* guard = new StrayKeyGuard; // lives as long as the application
    return *guard;
}

void StrayKeyGuard::install() {
    StrayKeyGuard& guard = shared();
    if (guard.installed_ || !QCoreApplication::instance()) {
        return;
    }
    guard.installed_ = true;
    QCoreApplication::instance()->installEventFilter(&guard);
}

bool StrayKeyGuard::plain(const QKeyEvent& key) {
    return !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool StrayKeyGuard::textField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

bool StrayKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        return takeStrayKey(watched, static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        releaseTextFields(static_cast<QWidget*>(watched));
    }
    return false;
}

bool StrayKeyGuard::takeStrayKey(QObject* window, QKeyEvent* key) {
    if (!plain(*key)) {
        return false;
    }
    // The window hands the key to its focus widget, which passes it up to its parents
    // until one accepts it. Let that run now (QObject::event is public, and reaches the
    // window's own), then take what nobody accepted.
    key->accept();
    window->event(key);
    if (!key->isAccepted()) {
        ++taken_;
        key->accept();
    }
    return true;
}

void StrayKeyGuard::releaseTextFields(QWidget* pressed) {
    // By now a press that gives focus has given it. Whatever text field still holds the
    // keyboard of a window, this one or another, lets go unless the press is inside it
    // or in a window of its own, such as its menu of Cut and Paste.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QWidget* focus = window->focusWidget();
        if (!focus) {
            continue;
        }
        QWidget* field = owner(focus);
        if (textField(field) && !within(pressed, field)) {
            focus->clearFocus();
        }
    }
}

} // namespace tessul
