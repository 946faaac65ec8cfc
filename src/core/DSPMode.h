// One body resonance of a stroke's processing chain: boards store lists of them
// and the body resonators of the signal processing ring them.
#pragma once

namespace tessul::DSP {

struct Mode {
    double frequency = 0; // Hz
    double decayMs = 0;   // time in which the amplitude falls to 1/e
    double gainDb = 0;

    constexpr Mode() = default;
    constexpr Mode(double frequency_, double decayMs_, double gainDb_)
        : frequency(frequency_), decayMs(decayMs_), gainDb(gainDb_) {}

    bool operator==(const Mode&) const = default;
};

} // namespace tessul::DSP
