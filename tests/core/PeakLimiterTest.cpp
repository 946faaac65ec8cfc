/*
 * Checks a stereo peak limiter that works in place on two channels. Sound under the ceiling must
 * come out bit for bit the same, and a loud burst must be held under it, after which the shared
 * gain climbs back to 1.
 */
#include "core/PeakLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessul {
namespace {

TEST(PeakLimiterTest, SoundBelowTheCeilingPassesUnchanged) {
    PeakLimiter limiter;
    std::vector<float> left(4800), right(4800);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.85f * std::sin(static_cast<float>(i) * 0.05f);
        right[i] = -left[i];
    }
    const auto l = left, r = right;
    limiter.process(static_cast<std::int64_t>(left.size()), left.data(), right.data());
    EXPECT_EQ(left, l);
    EXPECT_EQ(right, r);
}

TEST(PeakLimiterTest, PeaksNeverPassTheCeilingAndTheGainRecovers) {
    PeakLimiter limiter;
    constexpr std::size_t frames = 48000;
    std::vector<float> left(frames), right(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float tone = std::sin(static_cast<float>(i) * 0.03f);
        left[i] = (i < 2400 ? 4.0f : 0.5f) * tone;
        right[i] = 0.5f * tone; // linked: the loud left channel lowers the right one too
    }
    const auto right0 = right;
    // 48000 is exactly 375 blocks of 128, so no block runs past the end. The gain carries over
    // between blocks.
    for (std::size_t at = 0; at < frames; at += 128) {
        limiter.process(128, left.data() + at, right.data() + at);
    }
    for (std::size_t i = 0; i < frames; ++i) {
        ASSERT_LE(std::fabs(left[i]), PeakLimiter::ceiling * 1.000001f) << "frame " << i;
        ASSERT_LE(std::fabs(right[i]), PeakLimiter::ceiling * 1.000001f) << "frame " << i;
    }
    // At frame 100 the left input is only about 0.56, so the gain must still be low from the
    // earlier peak near frame 52.
    EXPECT_LT(std::fabs(right[100]), std::fabs(right0[100]) * 0.5f);
    EXPECT_NEAR(limiter.gain(), 1.0f, 1e-3f) << "half a second after the burst";
    EXPECT_NEAR(right[frames - 1], right0[frames - 1], 1e-3f);
}

} // namespace
} // namespace tessul
