/*
 * Pins SplitMix64 to exact outputs for fixed seeds, for raw draws, draws below a bound and draws
 * from a closed range. Draws advance the generator's state, so an expected value depends on the
 * draws taken before it.
 */
#include "core/SplitMix64.h"

#include <gtest/gtest.h>

#include <array>

namespace tessul {
namespace {

TEST(SplitMix64Test, GivesThePublishedSequence) {
    SplitMix64 zero(0);
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(zero.next(), 0x06C45D188009454Full);

    SplitMix64 g(1234567);
    EXPECT_EQ(g.next(), 6457827717110365317ull);
    EXPECT_EQ(g.next(), 3203168211198807973ull);
    EXPECT_EQ(g.next(), 9817491932198370423ull);
}

TEST(SplitMix64Test, BoundedDrawsAreExactIncludingRejections) {
    SplitMix64 dice(42);
    constexpr std::array<std::uint64_t, 8> rolls = {4, 0, 1, 2, 0, 5, 1, 4};
    for (std::uint64_t expected : rolls) {
        EXPECT_EQ(dice.nextBelow(6), expected);
    }

    // A bound just above 2^63 rejects about half of the raw draws.
    SplitMix64 g(7);
    constexpr std::array<std::uint64_t, 5> small = {1, 0, 2, 1, 1};
    for (std::uint64_t expected : small) {
        EXPECT_EQ(g.nextBelow(3), expected);
    }
    // These draws go on from the state that the five small draws left, so the two groups cannot be
    // swapped or split.
    const std::uint64_t wide = (std::uint64_t{1} << 63) + 1;
    EXPECT_EQ(g.nextBelow(wide), 2300599727732774152ull);
    EXPECT_EQ(g.nextBelow(wide), 1238314238945538992ull);
    EXPECT_EQ(g.nextBelow(wide), 3810556812210252212ull);
}

TEST(SplitMix64Test, ClosedRangeDrawsAreExactAndStayInRange) {
    // The renderer's four draws for seed 1, variant 2, medium velocity.
    SplitMix64 g(1 + 2 * 40503 + 1 * 81);
    // Doubles are compared with ==, so a change to the arithmetic that moves even the last bit
    // fails here.
    EXPECT_EQ(g.nextInRange(-0.15, 0.15), -0.00014582874672558477);
    EXPECT_EQ(g.nextInRange(-1, 1), -0.1189611166124318);
    EXPECT_EQ(g.nextInRange(-0.7, 0.7), 0.42845049746253583);
    EXPECT_EQ(g.nextInRange(-0.7, 0.7), 0.16231040692054555);

    SplitMix64 h(99);
    for (int i = 0; i < 10000; ++i) {
        const double v = h.nextInRange(-0.7, 0.7);
        ASSERT_GE(v, -0.7);
        ASSERT_LE(v, 0.7);
    }
}

} // namespace
} // namespace tessul
