// Which key source and hot key this session gets: evdev keyboards first, on X11 and
// Wayland alike; XInput2 only in a real X11 session, never under XWayland, where it
// would hear only X11 windows.
#pragma once

#include "app/platform/HotKeySource.h"
#include "app/platform/KeySource.h"

#include <memory>
#include <vector>

namespace tessul::KeyBackends {

// $DISPLAY is set and the session is not a Wayland one.
bool x11Session();

// The key sources in order of preference, in virtual key codes.
std::vector<std::unique_ptr<KeySource>> keySources();

// XGrabKey in an X11 session, else the chord spotted in the evdev stream.
std::unique_ptr<HotKeySource> hotKeySource();

} // namespace tessul::KeyBackends
