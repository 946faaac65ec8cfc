// The snapshot tool: started with "--snapshot DIR", the program draws its views off
// screen in the light and the dark appearance, writes each as a PNG into DIR (made with
// its parents), logs where they went and quits; with a status other than 0 when a
// picture could not be written. Offscreen and on X11 alike.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessul {

class AppModel;
class Windows;

namespace Snapshot {

// The folder that follows "--snapshot"; none without the switch or when it is last.
std::optional<QString> folderIn(const QStringList& arguments);

// When asked for on `arguments`: makes the folder at once and writes the pictures
// 1.5 s later, letting each view settle 0.4 s; then calls `done` with the exit status.
// Without the switch it does nothing.
void runIfAsked(AppModel& model, Windows& windows, const QStringList& arguments,
                std::function<void(int status)> done);

// Writes every picture into `folder` in both appearances and logs the outcome; the
// number of pictures that could not be written.
int writeAll(AppModel& model, Windows& windows, const QString& folder);

} // namespace Snapshot
} // namespace tessul
