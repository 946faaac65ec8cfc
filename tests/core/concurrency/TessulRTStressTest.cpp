#include "rt/TessulRT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

namespace tessul {
namespace {

constexpr std::uint32_t recordCount = 1'000'000;

// Record n with every byte, padding included, derived from n.
tessul_event record(std::uint32_t n) {
    tessul_event e;
    std::memset(&e, static_cast<int>(n * 37u & 0xffu), sizeof e);
    e.data = reinterpret_cast<const float*>(static_cast<std::uintptr_t>(n) * 16u + 16u);
    e.length = n;
    e.gainLeft = static_cast<float>(n & 0xffffu);
    e.gainRight = -static_cast<float>(n >> 16);
    e.rate = 1.0f + static_cast<float>(n % 13u);
    e.eventNanos = 0xabcd'0000'0000ull ^ (static_cast<std::uint64_t>(n) * 2654435761u);
    e.itdFrames = static_cast<float>(n % 32u);
    e.farLowpass = static_cast<float>(n % 5u) * 0.125f;
    e.farEar = static_cast<std::int32_t>(n % 3u);
    return e;
}

// The main thread pushes numbered records as fast as the ring takes them while the
// audio thread drains it once per "buffer", as render does.
TEST(TessulRTStressTest, EveryRecordArrivesOnceInOrderByteForByte) {
    std::unique_ptr<tessul_ring, void (*)(tessul_ring*)> ring(tessul_ring_create(512),
                                                              &tessul_ring_destroy);
    ASSERT_TRUE(ring);
    // Start near the wrap so that both counters cross 2^32 during the run.
    tessul_ring_test_set_counters(ring.get(), 0xffff'ffffu - 300'000u);

    std::thread producer([&] {
        for (std::uint32_t n = 0; n < recordCount;) {
            const tessul_event e = record(n);
            if (tessul_ring_push(ring.get(), &e)) {
                ++n;
            } else {
                std::this_thread::yield();
            }
        }
    });

    std::uint32_t received = 0;
    std::uint32_t mismatches = 0;
    std::uint32_t firstMismatch = 0;
    tessul_event out;
    while (received < recordCount) {
        while (tessul_ring_pop(ring.get(), &out)) {
            const tessul_event expected = record(received);
            if (std::memcmp(&out, &expected, sizeof out) != 0 && mismatches++ == 0) {
                firstMismatch = received;
            }
            ++received;
        }
        std::this_thread::yield();
    }
    producer.join();

    EXPECT_EQ(received, recordCount);
    EXPECT_EQ(mismatches, 0u) << "first at record " << firstMismatch;
    EXPECT_FALSE(tessul_ring_pop(ring.get(), &out));
}

} // namespace
} // namespace tessul
