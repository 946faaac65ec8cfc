#include "ui/app/StrayKeyGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tessul {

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

bool StrayKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!plain(*key)) {
        return false;
    }
    // The window hands the key to its focus widget, which passes it up to its parents
    // until one accepts it. Let that run now (QObject::event is public, and reaches the
    // window's own), then take what nobody accepted.
    key->accept();
    watched->event(event);
    if (!key->isAccepted()) {
        ++taken_;
        key->accept();
    }
    return true;
}

} // namespace tessul
