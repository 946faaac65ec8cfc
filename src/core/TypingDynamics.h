// Tracks typing speed across key-downs and shapes each keystroke from it: faster
// typing is quieter and plays slightly faster, the first stroke after a pause is
// louder, and every stroke gets a small random change of level and rate.
#pragma once

#include "core/StrokeShape.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

namespace tessul {

// Any 64-bit generator: std::mt19937_64 in the application, a fixed sequence in tests.
template <typename G>
concept FullRangeGenerator = std::uniform_random_bit_generator<G> &&
                             std::same_as<typename G::result_type, std::uint64_t> &&
                             (G::min() == 0) &&
                             (G::max() == std::numeric_limits<std::uint64_t>::max());

class TypingDynamics {
public:
    static constexpr double pauseSeconds = 1.2;

    double pace = 0.25;    // smoothed interval between key-downs, seconds
    StrokeShape last = {}; // the shape of the latest key-down

    // 0 at a pace of 0.35 s or slower, 1 at 0.08 s or faster.
    double speed() const { return speedOf(pace); }

    // A key-down at `t` seconds of a monotonic clock.
    template <FullRangeGenerator G> StrokeShape down(double t, G& g) {
        double interval = lastDown_ ? t - *lastDown_ : std::numeric_limits<double>::infinity();
        lastDown_ = t;
        if (interval < pauseSeconds) {
            pace = 0.7 * pace + 0.3 * interval;
        }
        last = shape(speedOf(pace), interval >= pauseSeconds, g);
        return last;
    }

    // Two draws, gain first: ±1.5 dB of level, ±1.5 % of rate.
    template <FullRangeGenerator G> static StrokeShape shape(double speed, bool afterPause, G& g) {
        double gain = 1 - 0.32 * speed;
        double rate = 0.975 + 0.05 * speed;
        if (afterPause) {
            gain = std::min(gain + 0.15, 1.05);
            rate = rate - 0.01;
        }
        double d1 = uniform(g, -1.5, 1.5);
        gain = gain * std::pow(10.0, d1 / 20);
        double d2 = uniform(g, -0.015, 0.015);
        rate = rate * (1 + d2);
        return StrokeShape{static_cast<float>(gain), static_cast<float>(rate), 0.0f};
    }

    // A value of the closed interval lo ... hi from the top 53 bits of one draw.
    template <FullRangeGenerator G> static double uniform(G& g, double lo, double hi) {
        constexpr double top = 9007199254740991.0; // 2^53 - 1
        double unit = static_cast<double>(g() >> 11) / top;
        return lo + (hi - lo) * unit;
    }

    static double speedOf(double pace) { return std::clamp((0.35 - pace) / 0.27, 0.0, 1.0); }

    bool operator==(const TypingDynamics&) const = default;

private:
    std::optional<double> lastDown_;
};

} // namespace tessul
