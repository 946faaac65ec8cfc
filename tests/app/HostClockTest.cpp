#include "app/platform/HostClock.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

constexpr std::uint64_t ms = 1'000'000;
constexpr std::uint64_t second = 1'000'000'000;

TEST(HostClock, keepsOnlyStampsFromTheLastSecond) {
    const std::uint64_t now = 5000 * second;
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, now},                       // no stamp
        {now, now},                     // this instant
        {now - 20 * ms, now - 20 * ms}, // recent
        {now - second + 1, now - second + 1},
        {now - second, now},     // one second old
        {now - 2 * second, now}, // older
        {now + 1, now},          // in the future
    };
    for (const auto& [stamp, expected] : cases) {
        EXPECT_EQ(HostClock::plausible(stamp, now), expected) << stamp;
    }
}

TEST(HostClock, serverMillisecondsBecomeHostNanosAcrossTheWrap) {
    struct Case {
        std::uint64_t now;
        std::uint32_t server;
        std::uint64_t expected;
    };
    const std::uint64_t wrap = 1ull << 32; // milliseconds
    const Case cases[] = {
        {10'000 * ms + 300'000, 10'000, 10'000 * ms},        // same millisecond
        {10'000 * ms, 9'990, 9'990 * ms},                    // 10 ms ago
        {10'000 * ms, 9'000, 10'000 * ms},                   // a second ago: now
        {10'000 * ms, 10'005, 10'000 * ms},                  // in the future: now
        {(wrap + 3) * ms, 0xFFFFFFFEu, (wrap - 2) * ms},     // stamped just before the wrap
        {(3 * wrap + 500) * ms, 400, (3 * wrap + 400) * ms}, // after several wraps
        {(wrap - 1) * ms, 0xFFFFFFF0u, (wrap - 16) * ms},
        {5 * ms, 4'000'000'000u, 5 * ms}, // older than the clock itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostClock::fromServerMillis(c.server, c.now), c.expected)
            << "now " << c.now << " server " << c.server;
    }
}

} // namespace
} // namespace tessul
