// Where the key tap hears the keyboard: one system-wide source of key presses and
// releases in virtual key codes, listen-only, delivering on the main thread.
#pragma once

#include <cstdint>
#include <functional>

namespace tessul {

// One key event as a source reports it: the virtual key code of the layouts table
// (keys that have none are never reported), pressed or released (auto-repeats never
// reach here), and its host-clock time. The Linux backends read Linux input codes and
// reach the application through a source that translates them.
struct RawKeyEvent {
    std::int64_t code = 0;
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
