// The pictures the snapshot tool writes, in order, once in each appearance: the file
// name before "-light.png" or "-dark.png", the size of the view (none: its own), how to
// make the view, and what to set on the model before and after it. A view's issue adds
// its pictures here, one line each.
#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tessul {

class AppModel;
class Windows;

struct SnapshotPicture {
    QString name;
    std::optional<QSize> size;
    std::function<QWidget*(AppModel& model, Windows& windows)> make;
    std::function<void(AppModel& model)> before = {};
    std::function<void(AppModel& model)> after = {};
};

const std::vector<SnapshotPicture>& snapshotPictures();

} // namespace tessul
