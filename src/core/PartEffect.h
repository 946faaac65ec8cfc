// The change that keyboard parts make to a processing chain. The renderer never
// applies an effect as such: it applies the configured parts' effect minus the
// recorded parts' effect, which is what + and - are shaped for.
#pragma once

#include "core/Equalizer.h"

#include <map>
#include <optional>

namespace tessul {

struct PartEffect {
    std::map<Equalizer::Band, double> eq = {}; // dB added per band; absent adds nothing
    double attackDb = 0;
    double sustainDb = 0;
    double damping = 0;
    double drive = 0;
    double pitch = 0; // semitones
    double ring = 0;  // > 0 adds body resonance, < 0 adds damping
    std::optional<double> clickLayerDb = std::nullopt;
    std::optional<double> springLayerDb = std::nullopt;

    // Every field at its default; made once, safe to read from any thread.
    static const PartEffect& none();

    bool operator==(const PartEffect&) const = default;
};

// Sums every number and band; of two layer levels the louder one stays.
PartEffect operator+(const PartEffect& a, const PartEffect& b);

// Differences every number and band. A layer stays only where a asks for one that b
// does not already hold within 3 dB: a difference never removes a recorded layer.
PartEffect operator-(const PartEffect& a, const PartEffect& b);

} // namespace tessul
