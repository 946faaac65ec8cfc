#include "platform/evdev/EvdevDevice.h"

#include "app/platform/HostClock.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace tessul {
namespace {

using test::pumpUntil;

input_event record(std::uint16_t type, std::uint16_t code, std::int32_t value,
                   std::uint64_t nanos) {
    input_event r{};
    r.input_event_sec = static_cast<decltype(r.input_event_sec)>(nanos / 1'000'000'000ull);
    r.input_event_usec =
        static_cast<decltype(r.input_event_usec)>((nanos % 1'000'000'000ull) / 1000);
    r.type = type;
    r.code = code;
    r.value = value;
    return r;
}

input_event key(std::uint16_t code, std::int32_t value, std::uint64_t nanos) {
    return record(EV_KEY, code, value, nanos);
}

input_event report(std::uint64_t nanos) {
    return record(EV_SYN, SYN_REPORT, 0, nanos);
}

// A keyboard device made of a pipe: the test writes the records the kernel would.
class EvdevPipe : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureQtApp();
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        writeEnd_ = fds[1];
        device_ = std::make_unique<EvdevDevice>(
            fds[0],
            [this](EvdevParser::KeyState& state) {
                state = kernel_;
                return true;
            },
            [this](const RawKeyEvent& e) { events_.push_back(e); }, [this] { ++gone_; });
    }
    void TearDown() override {
        device_.reset();
        if (writeEnd_ >= 0) {
            close(writeEnd_);
        }
    }

    void write(const std::vector<input_event>& records) {
        const auto bytes = records.size() * sizeof(input_event);
        ASSERT_EQ(::write(writeEnd_, records.data(), bytes), static_cast<ssize_t>(bytes));
    }
    bool waitFor(std::size_t count) {
        return pumpUntil([&] { return events_.size() >= count; });
    }

    int writeEnd_ = -1;
    EvdevParser::KeyState kernel_;
    std::unique_ptr<EvdevDevice> device_;
    std::vector<RawKeyEvent> events_;
    int gone_ = 0;
};

TEST_F(EvdevPipe, pressesAndReleasesKeepTheirOwnTimeAndRepeatsAreDropped) {
    const std::uint64_t t = HostClock::nowNanos() - 20'000'000;
    write({key(KEY_A, 1, t), report(t), key(KEY_A, 2, t + 1000), report(t + 1000),
           key(KEY_A, 2, t + 2000), report(t + 2000), key(KEY_A, 0, t + 3000), report(t + 3000),
           key(KEY_LEFTSHIFT, 1, t + 4000), key(KEY_LEFTSHIFT, 0, t + 5000)});
    ASSERT_TRUE(waitFor(4));
    test::pumpFor(std::chrono::milliseconds(20));
    const std::vector<RawKeyEvent> expected{{KEY_A, true, t / 1000 * 1000},
                                            {KEY_A, false, (t + 3000) / 1000 * 1000},
                                            {KEY_LEFTSHIFT, true, (t + 4000) / 1000 * 1000},
                                            {KEY_LEFTSHIFT, false, (t + 5000) / 1000 * 1000}};
    EXPECT_EQ(events_, expected);
}

TEST_F(EvdevPipe, implausibleStampsAreTimedOnArrival) {
    const std::uint64_t before = HostClock::nowNanos();
    write({key(KEY_A, 1, 0), key(KEY_A, 0, before - 2'000'000'000),
           key(KEY_B, 1, before + 5'000'000'000), key(KEY_B, 0, before - 500'000'000)});
    ASSERT_TRUE(waitFor(4));
    const std::uint64_t after = HostClock::nowNanos();
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(events_[i].nanos, before) << i;
        EXPECT_LE(events_[i].nanos, after) << i;
    }
    EXPECT_EQ(events_[3].nanos, (before - 500'000'000) / 1000 * 1000);
}

TEST_F(EvdevPipe, aReleaseWithoutAPressIsReported) {
    const std::uint64_t t = HostClock::nowNanos();
    write({key(KEY_SPACE, 0, t), report(t)});
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(events_[0].code, KEY_SPACE);
    EXPECT_FALSE(events_[0].down);
}

TEST_F(EvdevPipe, afterSynDroppedTheLostFramesAreSkippedAndKeysResynchronised) {
    const std::uint64_t t = HostClock::nowNanos() - 10'000'000;
    // Shift and A are held when the kernel's buffer overflows; while the frames are
    // lost, A and shift go up and B goes down.
    write({key(KEY_LEFTSHIFT, 1, t), key(KEY_A, 1, t), report(t)});
    ASSERT_TRUE(waitFor(2));
    kernel_.set(KEY_B);
    const std::uint64_t before = HostClock::nowNanos();
    write({record(EV_SYN, SYN_DROPPED, 0, t + 1000), key(KEY_A, 0, t + 2000),
           key(KEY_Z, 1, t + 2000), report(t + 3000), key(KEY_C, 1, t + 4000), report(t + 4000)});
    ASSERT_TRUE(waitFor(6));
    test::pumpFor(std::chrono::milliseconds(20));
    ASSERT_EQ(events_.size(), 6u);
    const std::vector<std::pair<int, bool>> expected{{KEY_LEFTSHIFT, true}, {KEY_A, true},
                                                     {KEY_A, false},        {KEY_LEFTSHIFT, false},
                                                     {KEY_B, true},         {KEY_C, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events_[i].code, expected[i].first) << i;
        EXPECT_EQ(events_[i].down, expected[i].second) << i;
    }
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_GE(events_[i].nanos, before) << "resynchronised events are timed on arrival";
    }
}

TEST_F(EvdevPipe, recordsSplitAcrossReadsAreJoined) {
    const std::uint64_t t = HostClock::nowNanos();
    const input_event r = key(KEY_Q, 1, t);
    const auto* bytes = reinterpret_cast<const char*>(&r);
    ASSERT_EQ(::write(writeEnd_, bytes, 5), 5);
    test::pumpFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(events_.empty());
    ASSERT_EQ(::write(writeEnd_, bytes + 5, sizeof(r) - 5), static_cast<ssize_t>(sizeof(r) - 5));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(events_[0], (RawKeyEvent{KEY_Q, true, t / 1000 * 1000}));
}

TEST_F(EvdevPipe, theEndOfTheStreamReportsTheDeviceGoneOnce) {
    close(writeEnd_);
    writeEnd_ = -1;
    ASSERT_TRUE(pumpUntil([&] { return gone_ > 0; }));
    test::pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(gone_, 1);
    EXPECT_TRUE(device_->gone());
}

} // namespace
} // namespace tessul
