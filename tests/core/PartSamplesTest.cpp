/*
 * Checks how short part sounds are cut from a recorded keystroke. PartSamples filters the
 * recording, then gate shortens it, fades its end and scales its peak to one half. The expected
 * values are rebuilt here step by step.
 */
#include "core/PartSamples.h"
#include "core/DSP.h"
#include "core/SyntheticSamples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessul {
namespace {

float peakOf(const std::vector<float>& b) {
    float p = 0;
    for (float x : b) {
        p = std::max(p, std::fabs(x));
    }
    return p;
}

TEST(PartSamplesTest, GateKeepsItsLengthFadesOutAndPeaksAtOneHalf) {
    std::vector<float> x(10000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.8f * static_cast<float>(std::sin(static_cast<double>(i) * 0.01));
    }
    const auto g = PartSamples::gate(x, 20);
    // 20 ms at 48 kHz is 960 samples, and the last 288 of them, 30 percent, are the fade.
    ASSERT_EQ(g.size(), 960u);
    EXPECT_EQ(peakOf(g), 0.5f);
    EXPECT_EQ(g.back(), 0.0f);
    // The peak is measured after the fade, so the scale must come from the faded head and not from
    // the raw input.
    const float scale = 0.5f / peakOf([&] {
                            std::vector<float> head(x.begin(), x.begin() + 960);
                            for (std::size_t j = 0; j < 288; ++j) {
                                head[959 - j] *= static_cast<float>(j) / 288.0f;
                            }
                            return head;
                        }());
    EXPECT_FLOAT_EQ(g[959 - 100], x[959 - 100] * 100.0f / 288.0f * scale);
    EXPECT_FLOAT_EQ(g[100], x[100] * scale);

    EXPECT_TRUE(PartSamples::gate({}, 20).empty());
    EXPECT_EQ(PartSamples::gate(std::vector<float>(10, 0.0f), 20), std::vector<float>(10, 0.0f));
    // Only the last sample is faded here, to zero. The peak of 0.4 becomes 0.5, a factor of 1.25,
    // which turns 0.2 into 0.25.
    EXPECT_EQ(PartSamples::gate({0.2f, -0.4f, 0.1f}, 20), (std::vector<float>{0.25f, -0.5f, 0.0f}));
}

TEST(PartSamplesTest, PartSamplesFilterThenGateTheRecording) {
    const std::vector<float> rec = testing::keystroke(9, 300);
    struct Case {
        std::vector<float> made;
        std::size_t skip;
        DSP::Biquad filter;
        double ms;
    };
    const Case cases[] = {
        {PartSamples::click(rec), 0, DSP::Biquad(DSP::Biquad::Kind::highPass, 2000, 0.8, 0, 48000),
         20},
        {PartSamples::spring(rec), 192,
         DSP::Biquad(DSP::Biquad::Kind::bandPass, 3200, 1.5, 0, 48000), 70},
        {PartSamples::rattle(rec), 0, DSP::Biquad(DSP::Biquad::Kind::highPass, 2500, 0.8, 0, 48000),
         35},
    };
    for (auto c : cases) {
        std::vector<float> expected(rec.begin() + static_cast<std::ptrdiff_t>(c.skip), rec.end());
        c.filter.run(expected);
        EXPECT_EQ(c.made, PartSamples::gate(expected, c.ms));
    }
    // The spring skips the first 192 samples, so a recording of 191 leaves nothing.
    EXPECT_TRUE(PartSamples::spring(std::vector<float>(191, 0.3f)).empty());
    EXPECT_EQ(PartSamples::clickName, "part/click");
    EXPECT_EQ(PartSamples::springName, "part/spring");
    EXPECT_EQ(PartSamples::rattleName, "part/rattle");
}

} // namespace
} // namespace tessul
