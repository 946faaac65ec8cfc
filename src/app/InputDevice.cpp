/*
 * Answers both questions from the default source, looked up afresh on each call.
 */
#include "app/InputDevice.h"

namespace tessul::InputDevice {

bool inUse(const DeviceFacts& devices) {
    const auto source = devices.defaultSource();
    // No default source reads as not in use.
    return source && source->running && !source->monitor;
}

bool canCheck(const DeviceFacts& devices) {
    return devices.defaultSource().has_value();
}

} // namespace tessul::InputDevice
