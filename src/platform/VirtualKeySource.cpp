/*
 * Wraps the caller's sink in one that translates the code and passes direction and time on
 * unchanged.
 */
#include "platform/VirtualKeySource.h"

#include "platform/KeyCodes.h"

#include <limits>

namespace tessul {

VirtualKeySource::VirtualKeySource(std::unique_ptr<KeySource> backend)
    : backend_(std::move(backend)) {}

bool VirtualKeySource::start(Sink sink) {
    return backend_->start([sink = std::move(sink)](const RawKeyEvent& event) {
        // The table takes an int, so a wider code is dropped before the cast could alter it.
        if (event.code < 0 || event.code > std::numeric_limits<int>::max()) {
            return;
        }
        if (const auto code = KeyCodes::fromLinux(static_cast<int>(event.code))) {
            sink(RawKeyEvent{*code, event.down, event.nanos});
        }
    });
}

} // namespace tessul
