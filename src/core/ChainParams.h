// The processing chain of one stroke: tone, filters, transient shaping, body
// resonances, damping, drive and pitch. The model stores any value; the effective
// chain clamps where it must.
#pragma once

#include "core/DSPMode.h"
#include "core/Equalizer.h"

#include <vector>

namespace tessul {

struct ChainParams {
    Equalizer eq{}; // flat
    double highPassHz = 30;
    double lowPassHz = 20000;
    double attackDb = 0;
    double sustainDb = 0;
    std::vector<DSP::Mode> bodyModes{};
    double bodyMix = 0; // 0 ... 1
    double damping = 0; // 0 ... 1
    double dampingStartMs = 12;
    double drive = 0; // 0 ... 1
    double pitch = 0; // semitones

    // The chain every new stroke starts from; equal to ChainParams().
    static const ChainParams& neutral();

    bool operator==(const ChainParams&) const = default;
};

} // namespace tessul
