// Where the key tap hears the keyboard: one system-wide source of key presses and
// releases in Linux input codes, listen-only, delivering on the main thread.
#pragma once

#include <cstdint>
#include <functional>

namespace tessul {

// One key event as a source reports it: the Linux input code (evdev KEY_*), pressed or
// released (auto-repeats never reach here), and its host-clock time.
struct RawKeyEvent {
    int code = 0;
    bool down = false;
    std::uint64_t nanos = 0;

    bool operator==(const RawKeyEvent&) const = default;
};

class KeySource {
public:
    using Sink = std::function<void(const RawKeyEvent&)>;

    virtual ~KeySource() = default;

    // Whether this source could hear keys now (the input-monitoring check).
    virtual bool available() const = 0;
    // Starts listening; true when it listens afterwards. `sink` runs on the main thread.
    virtual bool start(Sink sink) = 0;
    // Stops listening; harmless when stopped.
    virtual void stop() = 0;
    // Whether it listens and still hears the system.
    virtual bool running() const = 0;
};

} // namespace tessul
