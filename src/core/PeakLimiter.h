// The last stage before the output volume: keeps every frame within a ceiling of
// -1 dBFS. Without look-ahead it adds no latency: the gain drops at once to what the
// loudest channel needs and recovers smoothly.
#pragma once

#include <cstdint>

namespace tessul {

class PeakLimiter {
public:
    static constexpr float ceiling = 0.891251f; // -1 dBFS
    static constexpr double releaseSeconds = 0.05;

    explicit PeakLimiter(double sampleRate = 48000);

    // Audio thread: no allocation, no lock. Limits both channels in place, linked.
    void process(std::int64_t frames, float* left, float* right) noexcept;

    float gain() const noexcept { return gain_; }

private:
    float release_; // per-frame step of the recovery toward unity gain
    float gain_ = 1;
};

} // namespace tessul
