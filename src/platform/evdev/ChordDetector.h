// Spots the hot key in a stream of key events: a press of the chord's key while exactly
// its modifiers are held (either side of each), once per press.
#pragma once

#include "app/platform/HotKeySource.h"

#include <set>

namespace tessul {

class ChordDetector {
public:
    // `key` is the chord's key as a Linux input code; the chord gives the modifiers.
    ChordDetector(int key, HotKeyChord chord) : key_(key), chord_(chord) {}

    // Feeds one press or release (Linux input code); true when it completes the chord.
    bool feed(int code, bool down);

private:
    int key_;
    HotKeyChord chord_;
    std::set<int> heldModifiers_;
    bool keyHeld_ = false;
};

} // namespace tessul
