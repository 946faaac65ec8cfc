// The application's windows, by id: each window's title, its size when it first opens
// and the view it holds, made the first time the window opens. A view's own issue
// plugs it in by replacing its placeholder's `make` with the view's constructor.
#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace tessul {

class AppModel;
class Windows;

struct Scene {
    QString id;
    QString title;
    QSize size; // empty: the view's own size
    // The window's view, a top-level widget for the model; `windows` opens the others.
    std::function<QWidget*(AppModel& model, Windows& windows)> make;
};

// "main", "studio" and "settings", in that order.
const std::vector<Scene>& scenes();
// The scene with that id, or null.
const Scene* sceneNamed(const QString& id);

} // namespace tessul
