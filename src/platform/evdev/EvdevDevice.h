// One open keyboard device: reads its records when the main loop says the descriptor
// is readable and hands them to its parser. It reads and never grabs, so every
// application still gets every key.
#pragma once

#include "app/platform/KeySource.h"
#include "platform/evdev/EvdevParser.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace tessul {

class EvdevDevice {
public:
    // Takes `fd` (non-blocking) and closes it when destroyed. `onGone` runs once when
    // the device vanishes or its stream ends; the owner destroys the device later, not
    // from inside that call.
    EvdevDevice(int fd, EvdevParser::StateReader reader, KeySource::Sink sink,
                std::function<void()> onGone);
    ~EvdevDevice();
    EvdevDevice(const EvdevDevice&) = delete;
    EvdevDevice& operator=(const EvdevDevice&) = delete;

    // Opens `path` read-only and non-blocking when it is a keyboard (it has the letter
    // keys), with its clock set to CLOCK_MONOTONIC; none otherwise.
    static std::optional<int> openKeyboard(const std::string& path);
    // The kernel's key state of the device behind `fd`.
    static EvdevParser::StateReader kernelState(int fd);

    bool gone() const { return gone_; }

private:
    void readAvailable();

    int fd_;
    EvdevParser parser_;
    KeySource::Sink sink_;
    std::function<void()> onGone_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<unsigned char, sizeof(input_event) * 64> buffer_{};
    std::size_t buffered_ = 0;
    bool gone_ = false;
};

} // namespace tessul
