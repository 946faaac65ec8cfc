// How typing speed and random variation shape a board's keystrokes.
#pragma once

namespace tessul {

struct TypingFeel {
    double speedSensitivity = 0.6; // how strongly typing speed changes the velocity
    double variation = 0.5;        // random variation between rendered variants

    bool operator==(const TypingFeel&) const = default;
};

} // namespace tessul
