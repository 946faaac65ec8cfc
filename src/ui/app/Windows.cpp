/*
 * Keeps one window per id and makes it on the first open() from its scene. Later calls find the
 * same window and only bring it forward.
 */
#include "ui/app/Windows.h"

#include "app/AppModel.h"
#include "ui/app/Scenes.h"
#include "ui/theme/AppIcons.h"

namespace tessul {

Windows::Windows(AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

Windows::~Windows() {
    for (auto& [id, window] : windows_) {
        // The QPointer is null if the window is already gone, and deleting null does nothing.
        delete window.data();
    }
}

QWidget* Windows::find(const QString& id) const {
    const auto found = windows_.find(id);
    // A window destroyed elsewhere also reads as null, so open() makes it again.
    return found == windows_.end() ? nullptr : found->second.data();
}

QWidget* Windows::open(const QString& id) {
    QWidget* window = find(id);
    if (!window) {
        const Scene* scene = sceneNamed(id);
        if (!scene) {
            return nullptr;
        }
        window = scene->make(model_, *this);
        if (window->windowTitle().isEmpty()) { // a view may title its window itself
            window->setWindowTitle(scene->title);
        }
        window->setWindowIcon(applicationIcon());
        window->resize(scene->size.isValid() ? scene->size : window->sizeHint());
        // Stored before the signal, so that a slot calling find() already gets the window.
        windows_[id] = window;
        emit made(id, window);
    }
    window->show();
    // Clears the minimized flag alone; a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* Windows::openEveryday() {
    return open(model_.advanced() ? QStringLiteral("studio") : QStringLiteral("main"));
}

} // namespace tessul
