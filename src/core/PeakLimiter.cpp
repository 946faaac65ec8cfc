/*
 * Applies one gain to both channels and carries it from frame to frame and call to call, so
 * consecutive blocks join without a jump.
 */
#include "core/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace tessul {

PeakLimiter::PeakLimiter(double sampleRate)
    : release_(static_cast<float>(1.0 - std::exp(-1.0 / (releaseSeconds * sampleRate)))) {}

void PeakLimiter::process(std::int64_t frames, float* left, float* right) noexcept {
    for (std::int64_t i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
        // Recovery comes before the test, so the ceiling is checked against the gain this frame
        // will really get. A peak of 1.0 at unity gain sets it to 0.891.
        gain_ += (1.0f - gain_) * release_;
        if (peak * gain_ > ceiling) {
            gain_ = ceiling / peak;
        }
        left[i] *= gain_;
        right[i] *= gain_;
    }
}

} // namespace tessul
