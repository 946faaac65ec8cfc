/*
 * Drives the event ring through its C functions on a single thread and checks the record layout,
 * the slot count, and what push and pop do when the ring is full, empty or past a counter wrap.
 * record makes a recognisable event from a number, and sameBytes compares it byte for byte with
 * what comes out, so the tests can follow numbered records through the ring. Ring destroys its
 * ring when the scope ends.
 */
#include "rt/TessulRT.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tessul {
namespace {

struct RingDeleter {
    void operator()(tessul_ring* ring) const { tessul_ring_destroy(ring); }
};
using Ring = std::unique_ptr<tessul_ring, RingDeleter>;

// Record n with every field, and every padding byte, made from n.
tessul_event record(std::uint32_t n) {
    tessul_event e;
    // Comes before the fields, because it overwrites the whole record. It gives the padding after
    // farEar, bytes 44 to 47, known values, which sameBytes needs as memcmp reads them too.
    std::memset(&e, static_cast<int>(n & 0xffu), sizeof e);
    // Only a distinct, non-null value for comparing; it points at no samples and must not be read
    // through.
    e.data = reinterpret_cast<const float*>(static_cast<std::uintptr_t>(n) * 16u + 16u);
    e.length = n;
    e.gainLeft = static_cast<float>(n) * 0.5f;
    e.gainRight = static_cast<float>(n) * 0.25f;
    e.rate = 1.0f + static_cast<float>(n % 7u);
    // Above 2^32, so that a copy cut to 32 bits would show.
    e.eventNanos = 0x1'0000'0000ull + n;
    e.itdFrames = static_cast<float>(n % 32u);
    e.farLowpass = 0.125f;
    e.farEar = static_cast<std::int32_t>(n % 3u);
    return e;
}

bool sameBytes(const tessul_event& a, const tessul_event& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// How many records a fresh ring takes before it reports full.
std::uint32_t usableSlots(tessul_ring* ring) {
    // Leaves the ring full, and ends only once push refuses a record.
    std::uint32_t pushed = 0;
    const tessul_event e = record(0);
    while (tessul_ring_push(ring, &e)) {
        ++pushed;
    }
    return pushed;
}

TEST(TessulRTTest, EventIsA48ByteRecordInTheGivenOrder) {
    EXPECT_EQ(sizeof(tessul_event), 48u);
    EXPECT_EQ(offsetof(tessul_event, data), 0u);
    EXPECT_EQ(offsetof(tessul_event, length), 8u);
    EXPECT_EQ(offsetof(tessul_event, gainLeft), 12u);
    EXPECT_EQ(offsetof(tessul_event, gainRight), 16u);
    EXPECT_EQ(offsetof(tessul_event, rate), 20u);
    EXPECT_EQ(offsetof(tessul_event, eventNanos), 24u);
    EXPECT_EQ(offsetof(tessul_event, itdFrames), 32u);
    EXPECT_EQ(offsetof(tessul_event, farLowpass), 36u);
    EXPECT_EQ(offsetof(tessul_event, farEar), 40u);
}

TEST(TessulRTTest, SlotCountIsThePowerOfTwoAtLeastTheCapacity) {
    struct Case {
        std::uint32_t capacity;
        std::uint32_t slots;
    };
    // Each slot can be filled, so 512 takes 512 records, while 513 needs the next power of two.
    // Capacities 0 and 1 still get two slots.
    for (const Case c :
         {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{512, 512}, Case{513, 1024}}) {
        Ring ring(tessul_ring_create(c.capacity));
        ASSERT_TRUE(ring) << c.capacity;
        EXPECT_EQ(usableSlots(ring.get()), c.slots) << "capacity " << c.capacity;
    }
}

// The doubling that finds the slot count would overflow to 0 above 2^31.
TEST(TessulRTTest, CapacityAboveTwoToThe31IsRefused) {
    for (const std::uint32_t capacity : {(1u << 31) + 1u, 0xffff'ffffu}) {
        tessul_ring* ring = tessul_ring_create(capacity);
        EXPECT_EQ(ring, nullptr) << capacity;
        // create is expected to have returned null here, so destroy has to accept null.
        tessul_ring_destroy(ring);
    }
}

TEST(TessulRTTest, FullRingRefusesUntilOneIsPopped) {
    Ring ring(tessul_ring_create(512));
    for (std::uint32_t n = 0; n < 512; ++n) {
        const tessul_event e = record(n);
        ASSERT_TRUE(tessul_ring_push(ring.get(), &e)) << n;
    }
    const tessul_event extra = record(512);
    EXPECT_FALSE(tessul_ring_push(ring.get(), &extra));

    tessul_event out;
    ASSERT_TRUE(tessul_ring_pop(ring.get(), &out));
    EXPECT_TRUE(sameBytes(out, record(0)));
    EXPECT_TRUE(tessul_ring_push(ring.get(), &extra));
    EXPECT_FALSE(tessul_ring_push(ring.get(), &extra));
}

TEST(TessulRTTest, PopOnEmptyRingLeavesTheOutputAlone) {
    Ring ring(tessul_ring_create(4));
    const tessul_event before = record(77);
    tessul_event out = before;
    EXPECT_FALSE(tessul_ring_pop(ring.get(), &out));
    EXPECT_TRUE(sameBytes(out, before));

    const tessul_event e = record(1);
    ASSERT_TRUE(tessul_ring_push(ring.get(), &e));
    ASSERT_TRUE(tessul_ring_pop(ring.get(), &out));
    // The pop above overwrote out, so it is reset. This time the ring is empty after use, not
    // fresh.
    out = before;
    EXPECT_FALSE(tessul_ring_pop(ring.get(), &out));
    EXPECT_TRUE(sameBytes(out, before));
}

// Counters that start just below 2^32 wrap while records are queued; order, the
// full test and the empty test must not notice.
TEST(TessulRTTest, OrderAndFullnessHoldAcrossTheCounterWrap) {
    // From 2^32 - 3 the counter wraps within the first fill of four; from 2^32 - 16 it takes
    // several rounds.
    for (const std::uint32_t start : {0xffff'fffdu, 0xffff'ffffu, 0xffff'fff0u}) {
        Ring ring(tessul_ring_create(4));
        tessul_ring_test_set_counters(ring.get(), start);
        std::uint32_t pushed = 0;
        std::uint32_t popped = 0;
        tessul_event out;
        // Fill, drain half, refill, drain all: 40 records through 4 slots.
        for (int round = 0; round < 10; ++round) {
            while (true) {
                const tessul_event e = record(pushed);
                if (!tessul_ring_push(ring.get(), &e)) {
                    break;
                }
                ++pushed;
            }
            ASSERT_EQ(pushed - popped, 4u) << "start " << start << " round " << round;
            // Even rounds leave two records queued, so the next fill adds only two; odd rounds
            // empty the ring. A pair of rounds thus moves six records.
            const std::uint32_t take = round % 2 == 0 ? 2 : 4;
            for (std::uint32_t k = 0; k < take; ++k) {
                ASSERT_TRUE(tessul_ring_pop(ring.get(), &out));
                ASSERT_TRUE(sameBytes(out, record(popped))) << "record " << popped;
                ++popped;
            }
        }
        // The last round is odd and has emptied the ring, so a record that still came out would
        // carry popped past pushed.
        while (tessul_ring_pop(ring.get(), &out)) {
            ASSERT_TRUE(sameBytes(out, record(popped)));
            ++popped;
        }
        EXPECT_EQ(popped, pushed);
    }
}

} // namespace
} // namespace tessul
