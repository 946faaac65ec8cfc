// The seeded generator behind the variation between rendered strokes. Every render
// makes its own from the caller's seed, so the same request always renders the same
// buffer; the bounded and closed-range draws are exact for the same reason.
#pragma once

#include <cstdint>

namespace tessul {

struct SplitMix64 {
    std::uint64_t state = 0;

    constexpr explicit SplitMix64(std::uint64_t seed) noexcept : state(seed) {}

    constexpr std::uint64_t next() noexcept {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A uniform draw in 0 ..< upperBound (upperBound > 0), by Lemire's nearly
    // divisionless method: the rejection keeps it free of modulo bias.
    constexpr std::uint64_t nextBelow(std::uint64_t upperBound) noexcept {
        __extension__ using Wide = unsigned __int128;
        Wide m = Wide(next()) * upperBound;
        if (static_cast<std::uint64_t>(m) < upperBound) {
            const std::uint64_t t = (0 - upperBound) % upperBound;
            while (static_cast<std::uint64_t>(m) < t) {
                m = Wide(next()) * upperBound;
            }
        }
        return static_cast<std::uint64_t>(m >> 64);
    }

    // A uniform draw in lo ... hi, both ends included: 2^53 + 1 equally likely steps.
    constexpr double nextInRange(double lo, double hi) noexcept {
        constexpr std::uint64_t steps = std::uint64_t{1} << 53;
        const std::uint64_t k = nextBelow(steps + 1);
        if (k == steps) {
            return hi;
        }
        return lo + (hi - lo) * (static_cast<double>(k) * 0x1p-53);
    }

    bool operator==(const SplitMix64&) const = default;
};

} // namespace tessul
