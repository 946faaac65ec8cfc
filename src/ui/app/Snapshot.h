// The snapshot tool: started with "--snapshot DIR", the program draws its views off
// screen in the light and the dark appearance, writes each as a PNG into DIR (made with
// its parents), logs where they went and quits; with a status other than 0 when a
// picture could not be written. Offscreen and on X11 alike.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tessul {

class AppModel;
class Windows;

namespace Snapshot {

// With the folder of "--snapshot": makes it at once and writes the pictures 1.5 s
// later, letting each view settle 0.4 s; then calls `done` with the exit status.
// Without one it does nothing.
void runIfAsked(AppModel& model, Windows& windows, const std::optional<QString>& folder,
                std::function<void(int status)> done);

// Writes every picture into `folder` in both appearances and logs the outcome; the
// number of pictures that could not be written.
int writeAll(AppModel& model, Windows& windows, const QString& folder);

} // namespace Snapshot
} // namespace tessul
