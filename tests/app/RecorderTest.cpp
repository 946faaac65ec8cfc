/*
 * Drives a Recorder through a fake input that is fed by hand: a test starts a take, pushes
 * interleaved frames in the source's format, reads the level while it runs, and gets the mono take
 * at 48 kHz from stop(). The length given to start() limits what is kept, but the stream runs on
 * until stop() or the recorder's end. The same recorder is started again and again within a test,
 * so these tests also show that a finished or failed take leaves nothing behind for the next.
 */
#include "app/Recorder.h"

#include "FakeAudioInput.h"
#include "platform/null/NullInput.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessul {
namespace {

using test::FakeAudioInput;

// Stereo frames whose left channel is `left` and whose right channel is loud, so
// that any mixing of the channels shows.
std::vector<float> stereo(const std::vector<float>& left) {
    std::vector<float> frames;
    for (float v : left) {
        // Left comes before right in each frame, so n values of `left` give 2n floats.
        frames.push_back(v);
        frames.push_back(0.9f);
    }
    return frames;
}

class RecorderTest : public ::testing::Test {
protected:
    RecorderTest() {
        auto fake = std::make_unique<FakeAudioInput>();
        input = fake.get();
        recorder = std::make_unique<Recorder>(std::move(fake));
    }

    // Borrowed: the recorder owns the fake, so this pointer dangles once the recorder is reset.
    FakeAudioInput* input = nullptr;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(RecorderTest, KeepsTheFirstChannelUpToTheLimitAndMetersOnlyWhatItKeeps) {
    // 1 ms at 48 kHz: 48 frames.
    ASSERT_TRUE(recorder->start(0.001));
    EXPECT_TRUE(recorder->isRecording());
    std::vector<float> first(40);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The samples run from 0 down to -0.39, all zero or negative, so a meter that took the
        // plain maximum would read 0 instead of 0.39.
        first[i] = -0.01f * static_cast<float>(i);
    }
    input->push(stereo(first));
    EXPECT_FLOAT_EQ(recorder->level(), 0.39f) << "the peak of the left channel's magnitude";

    // Only 8 of these fit; the 0.8 beyond the limit is neither kept nor metered.
    std::vector<float> second(8, 0.25f);
    second.push_back(0.8f);
    input->push(stereo(second));
    EXPECT_FLOAT_EQ(recorder->level(), 0.25f);
    input->push(stereo({0.5f, 0.5f}));
    EXPECT_EQ(recorder->level(), 0.0f) << "past the limit the meter reads 0";
    EXPECT_TRUE(input->capturing()) << "reaching the limit does not stop the stream";

    std::vector<float> expected = first;
    // 40 frames of the first push and 8 of the second make the 48 that 0.001 s allows.
    expected.insert(expected.end(), 8, 0.25f);
    EXPECT_EQ(recorder->stop(), expected) << "at exactly 48 kHz the frames come back unchanged";
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(input->capturing());
    EXPECT_EQ(recorder->level(), 0.0f) << "the level keeps its last value";
}

TEST_F(RecorderTest, ATakeAtAnotherRateComesBackAt48kHz) {
    for (double rate : {44100.0, 96000.0, 8000.0}) {
        SCOPED_TRACE(rate);
        // One channel, so the sine is pushed as it is, without a right channel beside it.
        input->source = InputFormat{rate, 1};
        ASSERT_TRUE(recorder->start(1));
        // A 100 Hz sine, so that its period shows the new rate: 480 samples at 48 kHz.
        const auto frames = static_cast<std::size_t>(rate / 2);
        // Half a second at the source's rate: 22050 samples at 44.1 kHz, 4000 at 8 kHz. Both must
        // come back as about 24000 at 48 kHz.
        std::vector<float> sine(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            sine[i] = static_cast<float>(std::sin(2 * M_PI * 100 * static_cast<double>(i) / rate));
        }
        input->push(sine);
        const auto take = recorder->stop();
        EXPECT_NEAR(static_cast<double>(take.size()), 24000, 1);
        // One full period on, the sine repeats, and half a period on, it has the opposite sign.
        // The step of 997 shares no factor with 480, so the checks fall on different phases.
        for (std::size_t i = 0; i + 480 < take.size(); i += 997) {
            EXPECT_NEAR(take[i], take[i + 480], 0.02) << "at " << i;
            EXPECT_NEAR(take[i], -take[i + 240], 0.02) << "at " << i;
        }
    }
}

TEST_F(RecorderTest, ASecondStartKeepsTheRunningCaptureAndStopWhenIdleGivesNothing) {
    EXPECT_TRUE(recorder->stop().empty());
    ASSERT_TRUE(recorder->start(1));
    input->push(stereo(std::vector<float>(10, 0.1f)));
    EXPECT_TRUE(recorder->start(1));
    // The second start answers true without asking for the format or starting the stream again,
    // and the 10 frames already held stay: 10 + 10 = 20 at the end.
    EXPECT_EQ(input->formatCalls, 1);
    EXPECT_EQ(input->starts, 1);
    input->push(stereo(std::vector<float>(10, 0.2f)));
    EXPECT_EQ(recorder->stop().size(), 20u);
    EXPECT_TRUE(recorder->stop().empty());

    // The next take starts empty.
    ASSERT_TRUE(recorder->start(1));
    input->push(stereo({0.3f}));
    EXPECT_EQ(recorder->stop(), std::vector<float>{0.3f});
}

TEST_F(RecorderTest, AStartThatCannotRecordChangesNothing) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<InputFormat> source;
        bool startFails;
        double seconds;
    };
    const Case cases[] = {
        {"no default source", std::nullopt, false, 1},
        {"a source without a rate", InputFormat{0, 2}, false, 1},
        {"a source with a rate that is not a number", InputFormat{nan, 2}, false, 1},
        {"a source without channels", InputFormat{48000, 0}, false, 1},
        {"a stream that does not start", InputFormat{48000, 2}, true, 1},
        {"a length that is not a number", InputFormat{48000, 2}, false, nan},
        {"a negative length", InputFormat{48000, 2}, false, -1},
        {"a length beyond any count of frames", InputFormat{48000, 2}, false, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input->source = c.source;
        input->startFails = c.startFails;
        // One fake serves every case and its counter keeps growing, so only the rise within this
        // pass counts.
        const int stops = input->stops;
        EXPECT_FALSE(recorder->start(c.seconds));
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_FALSE(input->capturing());
        if (c.startFails) {
            EXPECT_GT(input->stops, stops) << "a stream that failed to start is closed";
        }
        // A failed start must not leave a take open: stop() behaves as it does on an idle
        // recorder.
        EXPECT_TRUE(recorder->stop().empty());
    }

    // A recorder without any input refuses to start, just as one whose input has no source to
    // offer.
    Recorder without(nullptr);
    EXPECT_FALSE(without.start(1));
    Recorder silent(std::make_unique<NullInput>());
    EXPECT_FALSE(silent.start(1));
    EXPECT_TRUE(silent.stop().empty());
}

TEST_F(RecorderTest, ARecorderStopsItsStreamBeforeItGoes) {
    // The stream's thread calls into the recorder until the stream has stopped, so the
    // recorder must stop it before its own members go.
    bool stopped = false;
    // The flag outlives the fake, which is destroyed together with the recorder, so it can still
    // be read after the reset.
    input->onStop = [&] { stopped = true; };
    ASSERT_TRUE(recorder->start(1));
    recorder.reset();
    EXPECT_TRUE(stopped);
}

TEST(RecorderAccess, AnswersYesOnTheNextTurnOfTheEventLoop) {
    test::ensureQtApp();
    std::optional<bool> answer;
    Recorder::requestAccess([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer.has_value()) << "not answered within the call";
    // The callback writes to a local by reference, so the loop is pumped until it has run, before
    // the test returns.
    ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

} // namespace
} // namespace tessul
