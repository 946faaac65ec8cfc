/*
 * Checks how a key code becomes a stereo position and a playback rate. Pan comes from a table of
 * columns or, when a layout is passed, from the key's place on it, with the columns as fallback.
 * Width is held to 0..1 and scales the result, and full scale is 0.85.
 */
#include "core/KeyLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace tessul {
namespace {

TEST(KeyLayoutTest, ColumnPanReachesPointEightFiveAtFullWidth) {
    struct Case {
        std::int64_t code;
        float width;
        float pan;
    };
    // Code 49 is at column 6.5 of 14.5, so its pan is (0.448 - 0.5) * 1.7 = -0.088. Codes 96 and
    // 53 have no column and stay in the centre.
    const Case cases[] = {
        {50, 1, -0.85f},
        {124, 1, 0.85f},
        {49, 1, static_cast<float>((6.5 / 14.5 - 0.5) * 1.7)},
        {49, 0.5f, static_cast<float>((6.5 / 14.5 - 0.5) * 0.85)},
        {124, 2, 0.85f},
        {124, 0, 0},
        {124, -1, 0},
        {96, 1, 0},
        {53, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(KeyLayout::pan(c.code, c.width), c.pan) << c.code << " " << c.width;
    }
    EXPECT_NEAR(KeyLayout::pan(49, 1), -0.088, 0.001);
    EXPECT_EQ(KeyLayout::column().size(), 66u);
}

TEST(KeyLayoutTest, LayoutPanUsesTheKeysPlaceAndFallsBackToTheColumns) {
    KeyboardLayout mac = layout(LayoutID::macANSI);
    KeyboardLayout sixty = layout(LayoutID::sixty);
    KeyboardLayout full = layout(LayoutID::full);
    struct Case {
        std::int64_t code;
        float width;
        const KeyboardLayout* on;
        float pan;
    };
    // Code 123 has no key on sixty, so its column decides; 96 has neither and gives 0.
    const Case cases[] = {
        {49, 1, &mac, static_cast<float>(*mac.position(49) * 0.85)},
        {49, 0.6f, &mac, static_cast<float>(*mac.position(49) * 0.85 * 0.6)},
        {76, 1, &full, static_cast<float>(*full.position(76) * 0.85)},
        {124, 3, &full, static_cast<float>(*full.position(124) * 0.85)},
        {123, 1, &sixty, KeyLayout::pan(123, 1)},
        {96, 1, &sixty, 0},
        {0, 0, &mac, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(KeyLayout::pan(c.code, c.width, *c.on), c.pan) << c.code;
    }
    EXPECT_NE(KeyLayout::pan(123, 1, sixty), 0.0f);
}

TEST(KeyLayoutTest, RateIsAFixedDetunePerKey) {
    const std::pair<std::int64_t, float> cases[] = {
        {51, 1.0f}, {53, 1.016f}, {0, 0.984f}, {49, 0.984f}, {12, 1.004f},
    };
    for (const auto& [code, rate] : cases) {
        EXPECT_FLOAT_EQ(KeyLayout::rate(code), rate) << code;
    }
    std::set<float> seen;
    for (std::int64_t code = -200; code < 200; ++code) {
        float r = KeyLayout::rate(code);
        EXPECT_GE(r, 0.984f - 1e-6f);
        EXPECT_LE(r, 1.016f + 1e-6f);
        seen.insert(r);
    }
    // Steps of 0.004 from 0.984 to 1.016 make nine values. The set compares floats exactly, so
    // codes that share a step must give the identical float.
    EXPECT_EQ(seen.size(), 9u);
}

} // namespace
} // namespace tessul
