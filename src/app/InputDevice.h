// Whether the default microphone is in use, for the quiet-during-calls rule. Reads
// the facts the server last reported; never waits for the server.
#pragma once

#include "app/platform/DeviceFacts.h"

namespace tessul::InputDevice {

// The default source is a microphone, not the monitor of a sink, and it is running:
// some process records from it, this one included. Recording desktop audio from the
// monitor is no call.
bool inUse(const DeviceFacts& devices);
// A default source exists and its state is known.
bool canCheck(const DeviceFacts& devices);

} // namespace tessul::InputDevice
