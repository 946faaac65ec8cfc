// How the hot key reaches the application: one key with its exact set of held
// modifiers, grabbed from the display server or spotted in the keyboard stream.
#pragma once

#include <cstdint>
#include <functional>

namespace tessul {

// A key (virtual key code) and the modifiers that must be held with it, no more, no
// fewer; either side of a modifier counts.
struct HotKeyChord {
    std::int64_t code = 0;
    bool super = false;
    bool alt = false;
    bool control = false;
    bool shift = false;

    bool operator==(const HotKeyChord&) const = default;
};

class HotKeySource {
public:
    virtual ~HotKeySource() = default;

    // Registers the chord; false when it cannot be had (no display, no readable
    // keyboard, a key the backend cannot name, or another client owns the combination). `onPress`
    // runs on the main thread once per press; releases and auto-repeats do nothing.
    virtual bool registerChord(const HotKeyChord& chord, std::function<void()> onPress) = 0;
};

} // namespace tessul
