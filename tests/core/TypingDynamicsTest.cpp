/*
 * Checks how TypingDynamics turns key-down times into a pace, a speed and the gain, rate and pan
 * of a stroke. down() updates the smoothed pace first and then shapes the stroke from the speed
 * which that new pace gives, drawing from the generator it is handed. A default SequenceGenerator
 * leaves the random factors at 1, so expected values can be written as plain formulas.
 */
#include "core/TypingDynamics.h"

#include "core/SequenceGenerator.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using testing::SequenceGenerator;

// The speed at the starting pace of 0.25: (0.35 - 0.25) / 0.27, about 0.370.
constexpr double kFreshSpeed = 0.1 / 0.27;

TEST(TypingDynamicsTest, AFreshTrackerHasMediumPaceAndSpeed) {
    TypingDynamics d;
    EXPECT_EQ(d.pace, 0.25);
    EXPECT_NEAR(d.speed(), 0.370, 0.001);
    EXPECT_EQ(d.last, (StrokeShape{1, 1, 0}));
}

TEST(TypingDynamicsTest, TheFirstDownIsAnAfterPauseStrokeAndKeepsThePace) {
    TypingDynamics d;
    SequenceGenerator g;
    StrokeShape s = d.down(10.0, g);
    EXPECT_EQ(d.pace, 0.25);
    EXPECT_EQ(g.next, 2u);
    // The after-pause boost of 0.15 gives 1 - 0.1185 + 0.15 = 1.0315, just under the cap of 1.05.
    EXPECT_FLOAT_EQ(s.gain, static_cast<float>(std::min(1 - 0.32 * kFreshSpeed + 0.15, 1.05)));
    EXPECT_NEAR(s.gain, 1.032, 0.001);
    EXPECT_FLOAT_EQ(s.rate, static_cast<float>(0.975 + 0.05 * kFreshSpeed - 0.01));
    EXPECT_NEAR(s.rate, 0.9835, 0.0001);
    EXPECT_EQ(s.pan, 0.0f);
    EXPECT_EQ(d.last, s);
}

TEST(TypingDynamicsTest, KeyDownsATenthApartDriveThePaceDown) {
    TypingDynamics d;
    SequenceGenerator g;
    // The old pace weighs 0.7 and the new interval 0.3: 0.7 * 0.25 + 0.3 * 0.1 = 0.205, then
    // 0.1735. The first down has no interval, so 0.25 stands.
    const double paces[] = {0.25, 0.205, 0.1735, 0.15145};
    double t = 0;
    for (double pace : paces) {
        d.down(t, g);
        EXPECT_NEAR(d.pace, pace, 1e-12);
        t += 0.1;
    }
    StrokeShape s = d.down(t, g);
    EXPECT_FLOAT_EQ(s.gain, static_cast<float>(1 - 0.32 * d.speed()));
    EXPECT_FLOAT_EQ(s.rate, static_cast<float>(0.975 + 0.05 * d.speed()));
    for (int i = 0; i < 100; ++i) {
        t += 0.1;
        d.down(t, g);
    }
    EXPECT_NEAR(d.speed(), 0.25 / 0.27, 1e-9);

    // The pace now nears 0.05, where (0.35 - 0.05) / 0.27 = 1.11 clamps to a speed of 1.
    for (int i = 0; i < 50; ++i) {
        t += 0.05;
        d.down(t, g);
    }
    EXPECT_EQ(d.speed(), 1.0);
    EXPECT_FLOAT_EQ(d.last.gain, 0.68f);
    EXPECT_FLOAT_EQ(d.last.rate, 1.025f);
}

TEST(TypingDynamicsTest, APauseStartsAtExactlyOnePointTwoSeconds) {
    struct Case {
        double interval;
        bool pause;
    };
    for (const Case c : {Case{1.2, true}, Case{1.19, false}, Case{5.0, true}}) {
        TypingDynamics d;
        SequenceGenerator g;
        // Starting at zero makes the second time the exact interval, with no rounding at the 1.2
        // boundary.
        d.down(0.0, g);
        StrokeShape s = d.down(c.interval, g);
        if (c.pause) {
            EXPECT_EQ(d.pace, 0.25) << c.interval;
            EXPECT_FLOAT_EQ(s.rate, static_cast<float>(0.975 + 0.05 * kFreshSpeed - 0.01));
        } else {
            // An interval of 1.19 gives 0.175 + 0.357 = 0.532, slower than 0.35, so the speed
            // clamps to 0.
            EXPECT_DOUBLE_EQ(d.pace, 0.7 * 0.25 + 0.3 * c.interval) << c.interval;
            EXPECT_EQ(d.speed(), 0.0);
            EXPECT_FLOAT_EQ(s.gain, 1.0f);
            EXPECT_FLOAT_EQ(s.rate, 0.975f);
        }
    }
}

TEST(TypingDynamicsTest, RandomFactorsDrawGainFirstWithinTheirBounds) {
    struct Case {
        std::uint64_t first;
        std::uint64_t second;
        double gainFactor;
        double rateFactor;
    };
    const double quiet = std::pow(10.0, -1.5 / 20);
    const double loud = std::pow(10.0, 1.5 / 20);
    const Case cases[] = {
        {SequenceGenerator::lowest, SequenceGenerator::highest, quiet, 1.015},
        {SequenceGenerator::highest, SequenceGenerator::lowest, loud, 0.985},
        {SequenceGenerator::lowest, SequenceGenerator::lowest, quiet, 0.985},
    };
    for (const auto& c : cases) {
        // Unequal draws reveal the order: swapped, the first case would come out loud and slow.
        SequenceGenerator g{{c.first, c.second}};
        StrokeShape s = TypingDynamics::shape(0.0, true, g);
        // The factor applies after the cap, so a loud draw may reach 1.05 * 1.189 = 1.248.
        EXPECT_FLOAT_EQ(s.gain, static_cast<float>(1.05 * c.gainFactor));
        EXPECT_FLOAT_EQ(s.rate, static_cast<float>(0.965 * c.rateFactor));
        EXPECT_EQ(s.pan, 0.0f);
    }
    SequenceGenerator g;
    EXPECT_FLOAT_EQ(TypingDynamics::shape(0.0, true, g).gain, 1.05f);
    EXPECT_FLOAT_EQ(TypingDynamics::shape(1.0, false, g).gain, 0.68f);
}

TEST(TypingDynamicsTest, RunsOnTheStandardGenerator) {
    TypingDynamics d;
    std::mt19937_64 g(7);
    d.down(0, g);
    for (int i = 1; i < 200; ++i) {
        StrokeShape s = d.down(i * 0.2, g);
        double plain = 1 - 0.32 * d.speed();
        // The bounds are 1.5 dB either way, rounded outwards; steps of 0.2 s never count as a
        // pause.
        EXPECT_GE(s.gain, plain * 0.841 - 1e-6);
        EXPECT_LE(s.gain, plain * 1.189 + 1e-6);
    }
}

} // namespace
} // namespace tessul
