/*
 * Checks the bars that waveformBars lays out for a run of samples in a given width and height. A
 * table covers the edge cases by their first and last bar, and a rising ramp then checks positions
 * and heights bar by bar. Bars start 2 points apart when there is room, and each is scaled by its
 * stretch's peak against the loudest sample.
 */
#include "ui/controls/WaveformGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tessul {
namespace {

struct WaveCase {
    const char* what;
    std::vector<float> samples;
    double width;
    double height;
    std::size_t bars;
    QRectF first; // when there are bars
    QRectF last;
};

// Rises evenly to exactly 1, so the last sample is the peak of the whole and of its own stretch:
// ramp(4) is 0.25, 0.5, 0.75, 1.
std::vector<float> ramp(std::size_t n) {
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<float>(i + 1) / static_cast<float>(n);
    }
    return s;
}

TEST(WaveformTest, BarsFollowTheirStretchOfSamples) {
    const std::vector<WaveCase> cases = {
        {"no samples", {}, 200, 40, 0, {}, {}},
        {"a single sample", {0.5f}, 200, 40, 0, {}, {}},
        {"all zero: slivers on the mid-line",
         std::vector<float>(10, 0.0f),
         20,
         10,
         10,
         {0, 5, 1.5, 0.5},
         {18, 5, 1.5, 0.5}},
        {"a peak below 0.0001 is scaled against 0.0001: half height",
         {0.00005f, 0.0f},
         4,
         100,
         2,
         {0, 26.25, 1.5, 47.5},
         {2, 50, 1.5, 0.5}},
        {"narrower than 4: one bar of the whole peak at full height",
         {0.1f, -0.8f, 0.3f},
         3,
         40,
         1,
         {0, 1, 2.5, 38},
         {0, 1, 2.5, 38}},
        {"narrower than 1: still one bar at least 0.5 wide",
         {0.1f, 0.2f},
         0.6,
         40,
         1,
         {0, 1, 0.5, 38},
         {0, 1, 0.5, 38}},
        {"fewer samples than bars: one bar per sample from the left",
         std::vector<float>(50, 1.0f),
         200,
         40,
         50,
         {0, 1, 1.5, 38},
         {98, 1, 1.5, 38}},
        {"signs do not count",
         {-0.5f, 0.5f, -1.0f, 1.0f},
         4,
         40,
         2,
         {0, 10.5, 1.5, 19},
         {2, 1, 1.5, 38}},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QRectF> bars = waveformBars(c.samples, c.width, c.height);
        // Ends the test on a wrong count, before the first and last bars are compared; the cases
        // without bars have neither.
        ASSERT_EQ(bars.size(), c.bars);
        if (!bars.empty()) {
            EXPECT_EQ(bars.front(), c.first);
            EXPECT_EQ(bars.back(), c.last);
        }
    }
}

TEST(WaveformTest, SamplesPastTheLastWholeStepAreLeftOut) {
    // 599 samples on 600 points: 300 bars of one sample each, the first 300 samples.
    const std::vector<float> samples = ramp(599);
    const std::vector<QRectF> bars = waveformBars(samples, 600, 100);
    ASSERT_EQ(bars.size(), 300u);
    const double m = 50;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The scale comes from the last sample although no bar shows it: bar 299 has 300/599 of
        // the peak, so it is about 47.6 high and not 95.
        const double a = static_cast<double>(samples[i]) / static_cast<double>(samples.back()) * m;
        ASSERT_DOUBLE_EQ(bars[i].x(), 2.0 * static_cast<double>(i));
        // The first three bars fall below the minimum height of 0.5: the third would be about
        // 0.48. Their y still follows the unclamped value.
        ASSERT_DOUBLE_EQ(bars[i].height(), std::max(0.5, 1.9 * a));
        ASSERT_DOUBLE_EQ(bars[i].y(), m - 0.95 * a);
    }
    // Wider stretches take their own peak: 1200 samples on 20 points, 10 bars of 120.
    const std::vector<QRectF> wide = waveformBars(ramp(1200), 20, 100);
    ASSERT_EQ(wide.size(), 10u);
    EXPECT_DOUBLE_EQ(wide.back().height(), 95.0);
    // The first stretch peaks at its 120th sample, 120/1200 = 0.1, so the bar is 9.5 high; the
    // tolerance allows for float samples.
    EXPECT_NEAR(wide.front().height(), 95.0 * 120 / 1200, 1e-4);
}

} // namespace
} // namespace tessul
