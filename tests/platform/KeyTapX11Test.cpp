/*
 * Types on a private X server and checks what a KeyTap reports: the virtual code, the direction
 * and the time of each event. Events pass from an X11KeySource through a VirtualKeySource, which
 * translates the codes, to the tap's onKey, which appends them to seen_. type() waits for the
 * number of events a step must give. Tests that compare the whole list pump a little longer first,
 * so that a stray event would show.
 */
#include "app/KeyTap.h"

#include "app/platform/HostClock.h"
#include "platform/VirtualKeySource.h"
#include "platform/x11/X11KeySource.h"
#include "support/XvfbFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessul {
namespace {

using test::pumpFor;
using test::pumpUntil;

struct Seen {
    std::int64_t code;
    bool down;
    std::uint64_t nanos;
};

constexpr std::uint64_t slack = 50'000'000; // 50 ms

class KeyTapOnX11 : public test::XvfbFixture {
protected:
    void SetUp() override {
        XvfbFixture::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so without
        // this check the tap would be built on a display that may not be there.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        std::vector<std::unique_ptr<KeySource>> sources;
        sources.push_back(
            std::make_unique<VirtualKeySource>(std::make_unique<X11KeySource>(display_)));
        tap_ = std::make_unique<KeyTap>(std::move(sources));
        // Set before start(), so that no event can arrive without a receiver.
        tap_->onKey = [this](std::int64_t code, bool down, std::uint64_t nanos) {
            seen_.push_back({code, down, nanos});
        };
        ASSERT_TRUE(tap_->allowed());
        ASSERT_TRUE(tap_->start());
    }

    // Types `keys` with xdotool and waits for `count` more key events; each must be
    // timed within 50 ms of the moment xdotool ran.
    void type(const std::string& keys, std::size_t count) {
        const std::size_t from = seen_.size();
        const std::uint64_t before = HostClock::nowNanos();
        ASSERT_TRUE(xdotool(keys));
        const std::uint64_t after = HostClock::nowNanos();
        ASSERT_TRUE(pumpUntil([&] { return seen_.size() >= from + count; })) << keys;
        for (std::size_t i = from; i < seen_.size(); ++i) {
            // The slack is added to one side, not taken from the other, because unsigned
            // nanoseconds would wrap below zero.
            EXPECT_GE(seen_[i].nanos + slack, before) << keys << " event " << i;
            EXPECT_LE(seen_[i].nanos, after + slack) << keys << " event " << i;
        }
    }

    std::vector<std::pair<std::int64_t, bool>> codes() const {
        std::vector<std::pair<std::int64_t, bool>> out;
        for (const auto& s : seen_) {
            out.emplace_back(s.code, s.down);
        }
        return out;
    }

    std::unique_ptr<KeyTap> tap_;
    std::vector<Seen> seen_;
};

TEST_F(KeyTapOnX11, typedKeysArriveOnceEachInOrderWithTheirTimes) {
    type("key a", 2);
    type("key space", 2);
    type("key Return", 2);
    type("type B", 4); // xdotool lets go of shift before B
    pumpFor(std::chrono::milliseconds(100));
    // Codes 0, 49 and 36 are A, space and Return; 56 is left shift and 11 is B.
    const std::vector<std::pair<std::int64_t, bool>> expected{
        {0, true},   {0, false}, {49, true}, {49, false}, {36, true},
        {36, false}, {56, true}, {11, true}, {56, false}, {11, false}};
    EXPECT_EQ(codes(), expected);
    for (std::size_t i = 1; i < seen_.size(); ++i) {
        // Equal times are fine, since two events may carry the same time; only going backwards is
        // wrong.
        EXPECT_GE(seen_[i].nanos, seen_[i - 1].nanos) << i;
    }
}

TEST_F(KeyTapOnX11, aHeldKeyGivesOneDownAndOneUp) {
    // The hold outlasts the auto-repeat delay, so repeats let through would show as extra downs
    // before the up.
    type("keydown a sleep 1.2 keyup a", 2);
    pumpFor(std::chrono::milliseconds(200));
    const std::vector<std::pair<std::int64_t, bool>> expected{{0, true}, {0, false}};
    EXPECT_EQ(codes(), expected);
}

TEST_F(KeyTapOnX11, capsLockReportsAKeyDownOnEachPress) {
    // Two full presses give two downs and no up. The second press also turns the lock off again.
    type("key Caps_Lock key Caps_Lock", 2);
    pumpFor(std::chrono::milliseconds(100));
    const std::vector<std::pair<std::int64_t, bool>> expected{{57, true}, {57, true}};
    EXPECT_EQ(codes(), expected);
}

TEST_F(KeyTapOnX11, aReleaseWithoutAPressIsReported) {
    type("keyup a", 1);
    pumpFor(std::chrono::milliseconds(100));
    const std::vector<std::pair<std::int64_t, bool>> expected{{0, false}};
    EXPECT_EQ(codes(), expected);
}

TEST_F(KeyTapOnX11, stopEndsTheEvents) {
    tap_->stop();
    EXPECT_FALSE(tap_->hasTap());
    ASSERT_TRUE(xdotool("key a"));
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(seen_.empty());
    ASSERT_TRUE(tap_->start());
    type("key z", 2);
    // Code 6 is Z. A 0 here would mean that the A typed while stopped had been kept and delivered
    // after the restart.
    EXPECT_EQ(seen_.front().code, 6);
}

} // namespace
} // namespace tessul
