// The application's own icons, compiled into the program: the window icon and the
// tray icon in its three states.
#pragma once

#include <QIcon>

namespace tessul {

enum class TrayState {
    needsInput, // the keys cannot be heard, whatever else holds
    quiet,      // the keys are heard but silenced
    playing,    // the keys are heard and sound
};

// The tray state of a key tap that is `listening` and sounds that are `quiet`.
constexpr TrayState trayState(bool listening, bool quiet) {
    if (!listening) {
        return TrayState::needsInput;
    }
    return quiet ? TrayState::quiet : TrayState::playing;
}

QIcon trayIcon(TrayState state);
QIcon applicationIcon();

} // namespace tessul
