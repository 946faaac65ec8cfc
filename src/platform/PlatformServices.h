// The composition root of the Linux backends: which key sources, hot key, sound
// server connections and session state this machine gets. evdev keyboards first,
// XInput2 in a real X11 session, else no keys; the hot key grabbed on X11, else
// spotted in the evdev stream; the native PipeWire output where the session runs
// PipeWire, the PulseAudio one where it runs PulseAudio, else the null output (the
// microphone and device facts through the PulseAudio layer); the session lock from
// logind, else never locked.
#pragma once

#include "app/AppServices.h"

namespace tessul::PlatformServices {

// The services of this session, with the user's own settings.
AppServices make();

} // namespace tessul::PlatformServices
