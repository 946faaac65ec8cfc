// Whether the default microphone is in use, for the quiet-during-calls rule. Reads
// the facts the server last reported; never waits for the server.
#pragma once

#include "app/platform/DeviceFacts.h"

namespace tessul::InputDevice {

// The default source is running: some process records from it, this one included.
bool inUse(const DeviceFacts& devices);
// A default source exists and its state is known.
bool canCheck(const DeviceFacts& devices);

} // namespace tessul::InputDevice
