/*
 * Tracks the held modifiers and the state of the chord's key, and decides only at the moment that
 * key goes down.
 */
#include "platform/evdev/ChordDetector.h"

#include <linux/input-event-codes.h>

namespace tessul {

namespace {

bool isModifier(int code) {
    switch (code) {
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA:
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ChordDetector::feed(int code, bool down) {
    if (isModifier(code)) {
        if (down) {
            heldModifiers_.insert(code);
        } else {
            heldModifiers_.erase(code);
        }
        // A modifier never completes the chord, so it has to be down before the key.
        return false;
    }
    if (code != key_) {
        return false;
    }
    if (!down) {
        keyHeld_ = false;
        return false;
    }
    if (keyHeld_) {
        return false;
    }
    // Set before the modifiers are compared: a press with the wrong ones is used up, and adding
    // the right one later does not fire.
    keyHeld_ = true;
    const auto held = [this](int left, int right) {
        return heldModifiers_.contains(left) || heldModifiers_.contains(right);
    };
    // Compared for equality, so an extra Alt spoils a chord without it.
    return held(KEY_LEFTMETA, KEY_RIGHTMETA) == chord_.super &&
           held(KEY_LEFTALT, KEY_RIGHTALT) == chord_.alt &&
           held(KEY_LEFTCTRL, KEY_RIGHTCTRL) == chord_.control &&
           held(KEY_LEFTSHIFT, KEY_RIGHTSHIFT) == chord_.shift;
}

} // namespace tessul
