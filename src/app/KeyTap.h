// The system-wide key tap: hears every key press and release in every application
// without changing any event, and reports each as (virtual key code, down, host-clock
// nanoseconds) to one callback on the main thread. Auto-repeats are dropped and
// modifier keys follow the ModifierKeys rule (caps lock reports a key-down per press).
#pragma once

#include "app/platform/KeySource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessul {

class KeyTap {
public:
    using Callback = std::function<void(std::int64_t keyCode, bool down, std::uint64_t nanos)>;

    // `sources` (in virtual key codes) in order of preference; start uses the first
    // that starts.
    explicit KeyTap(std::vector<std::unique_ptr<KeySource>> sources);
    ~KeyTap();
    KeyTap(const KeyTap&) = delete;
    KeyTap& operator=(const KeyTap&) = delete;

    Callback onKey = [](std::int64_t, bool, std::uint64_t) {};

    // True when the tap listens afterwards; while it listens this creates nothing.
    bool start();
    // Harmless when stopped.
    void stop();

    // Whether a source listens, and whether it still hears the system.
    bool hasTap() const { return active_ != nullptr; }
    bool enabled() const;

    // Input monitoring: whether some source could hear the keys now.
    bool allowed() const;
    // How the user grants input monitoring. The app itself never asks for root.
    static std::string requestAccess();

private:
    void handle(const RawKeyEvent& event);

    std::vector<std::unique_ptr<KeySource>> sources_;
    KeySource* active_ = nullptr;
    std::uint64_t flags_ = 0; // device flag bits of the modifiers held now
};

} // namespace tessul
