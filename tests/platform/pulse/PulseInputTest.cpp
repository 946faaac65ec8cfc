#include "PulseTesting.h"

#include "platform/pulse/PulseInput.h"

#include <algorithm>
#include <atomic>

namespace tessul {
namespace {

using test::eventually;

// What a capture saw, written on the capture thread.
struct Seen {
    // Counted last in each call, so a reader that sees a call counted also sees its frames and
    // channels.
    std::atomic<std::size_t> calls{0};
    std::atomic<std::size_t> frames{0};
    std::atomic<std::size_t> largest{0};
    std::atomic<std::uint32_t> channels{0};

    // The callback holds this object's address, so the object must stay alive until the capture
    // has been stopped.
    AudioInput::Capture capture() {
        return [this](const float*, std::size_t n, std::uint32_t ch) {
            frames += n;
            // A separate load and store are enough because only the capture thread writes.
            largest = std::max(largest.load(), n);
            channels = ch;
            ++calls;
        };
    }
};

class PulseInputTest : public test::SharedPulseSource {};

TEST_F(PulseInputTest, CapturesTheDefaultSourceInItsOwnRateAndChannelCount) {
    struct Case {
        const char* source;
        InputFormat format;
    };
    // One input for both: each format() looks the default source up again.
    PulseInput input;
    for (const Case& c : {Case{"mic44.in", {44100, 2}}, Case{"mic48.in", {48000, 1}}}) {
        SCOPED_TRACE(c.source);
        useSource(c.source);
        ASSERT_TRUE(input.sync(5000));
        EXPECT_EQ(input.format(), c.format);
        Seen seen;
        ASSERT_TRUE(input.start(seen.capture()));
        ASSERT_TRUE(eventually([&] { return seen.frames > 3 * PulseInput::fragmentFrames; }));
        EXPECT_EQ(input.grantedFragmentFrames(), PulseInput::fragmentFrames);
        input.stop();
        EXPECT_EQ(seen.channels, c.format.channels) << "never mixed down";
        EXPECT_LE(seen.largest, PulseInput::fragmentFrames);
        EXPECT_EQ(input.grantedFragmentFrames(), 0u);
    }
}

TEST_F(PulseInputTest, NoCaptureRunsOnceStopHasReturned) {
    useSource("mic44.in");
    PulseInput input;
    ASSERT_TRUE(input.sync(5000));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(input.format());
        std::atomic<bool> stopped{false};
        std::atomic<int> late{0};
        std::atomic<int> calls{0};
        ASSERT_TRUE(input.start([&](const float*, std::size_t, std::uint32_t) {
            late += stopped ? 1 : 0;
            ++calls;
        }));
        ASSERT_TRUE(eventually([&] { return calls > round % 3; }));
        input.stop();
        stopped = true;
        // Fragments come every 46 ms: a capture left running would show by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        EXPECT_EQ(late, 0);
    }
}

// A daemon of its own, since this test kills it.
class PulseInputRecovery : public test::OwnPulse {};

TEST_F(PulseInputRecovery, AfterTheServerIsLostTheNextRecordingReachesItsReplacement) {
    PulseInput input;
    Seen before;
    ASSERT_TRUE(input.sync(5000));
    ASSERT_TRUE(input.format());
    ASSERT_TRUE(input.start(before.capture()));
    daemon_->kill();
    EXPECT_TRUE(eventually([&] { return !input.format(); })) << "no server";
    EXPECT_FALSE(input.start(before.capture()));
    input.stop();

    ASSERT_TRUE(daemon_->start({sink}));
    EXPECT_TRUE(input.sync(10000)) << "found again without asking";
    EXPECT_EQ(input.format(), (InputFormat{48000, 2}));
    Seen after;
    ASSERT_TRUE(input.start(after.capture()));
    EXPECT_TRUE(eventually([&] { return after.calls > 0; }));
}

} // namespace
} // namespace tessul
