/*
 * Checks that the tessul_latency functions and the Latency class share one record of microsecond
 * readings, and that Velocity converts from raw numbers and names.
 */
#include "core/Latency.h"
#include "core/Velocity.h"
#include "rt/TessulRT.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

TEST(LatencyTest, RecordsLastMaxAndCountAndResets) {
    // The record outlives a single test, so it is cleared before the first reading and again at
    // the end.
    Latency::reset();
    for (std::uint32_t us : {250u, 900u, 400u}) {
        tessul_latency_record(us);
    }
    EXPECT_EQ(tessul_latency_last(), 400u);
    EXPECT_EQ(tessul_latency_max(), 900u);
    EXPECT_EQ(Latency::count(), 3);
    // Microseconds become milliseconds by dividing by 1000, so the last reading of 400 gives 0.4.
    EXPECT_DOUBLE_EQ(Latency::lastMillis(), 0.4);
    EXPECT_DOUBLE_EQ(Latency::maxMillis(), 0.9);

    Latency::reset();
    EXPECT_EQ(tessul_latency_last(), 0u);
    EXPECT_EQ(tessul_latency_max(), 0u);
    EXPECT_EQ(Latency::count(), 0);
    tessul_latency_record(120);
    EXPECT_EQ(tessul_latency_last(), 120u);
    EXPECT_EQ(tessul_latency_max(), 120u);
    EXPECT_EQ(Latency::count(), 1);
    Latency::reset();
}

TEST(VelocityTest, RawValuesAndCases) {
    EXPECT_EQ(velocityFromRaw(0), Velocity::soft);
    EXPECT_EQ(velocityFromRaw(2), Velocity::hard);
    EXPECT_FALSE(velocityFromRaw(3));
    EXPECT_FALSE(velocityFromRaw(-1));
    constexpr auto cases = allCases<Velocity>();
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[1], Velocity::medium);
    EXPECT_EQ(caseName(Velocity::hard), "hard");
    EXPECT_EQ(parse<Velocity>("medium"), Velocity::medium);
    // Parsing is case-sensitive: only the exact case name matches.
    EXPECT_FALSE(parse<Velocity>("Medium"));
}

} // namespace
} // namespace tessul
