/*
 * Checks the delay, lowpass coefficient and far ear that VoiceStage::binaural derives from a pan
 * position at 48 kHz.
 */
#include "core/VoiceStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tessul {
namespace {

// Coefficient of a one-pole lowpass: 6000 Hz gives 1 - exp(-0.785), about 0.544. A lower cutoff
// gives a smaller value.
double lowpassFor(double cutoffHz) {
    return 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / 48000.0);
}

TEST(VoiceStageTest, BinauralDelaysAndDullsTheFarEar) {
    struct Case {
        float pan;
        VoiceStage stage;
    };
    // Pans within 0.01 of the centre get no stage. Half pan gives half the full delay of 31.68
    // frames (0.66 ms), and pans beyond 1 either way clamp to the full values.
    const Case cases[] = {
        {0.0f, VoiceStage::none},
        {0.01f, VoiceStage::none},
        {-0.01f, VoiceStage::none},
        {0.5f, {15.84f, static_cast<float>(lowpassFor(13000)), 1}},
        {-1.0f, {31.68f, static_cast<float>(lowpassFor(6000)), 2}},
        {2.0f, {31.68f, static_cast<float>(lowpassFor(6000)), 1}},
        {-2.0f, {31.68f, static_cast<float>(lowpassFor(6000)), 2}},
    };
    for (const Case& c : cases) {
        const VoiceStage got = VoiceStage::binaural(c.pan, 48000);
        EXPECT_FLOAT_EQ(got.itdFrames, c.stage.itdFrames) << "pan " << c.pan;
        EXPECT_FLOAT_EQ(got.farLowpass, c.stage.farLowpass) << "pan " << c.pan;
        EXPECT_EQ(got.farEar, c.stage.farEar) << "pan " << c.pan;
    }
    EXPECT_EQ(VoiceStage::none, VoiceStage{});
}

} // namespace
} // namespace tessul
