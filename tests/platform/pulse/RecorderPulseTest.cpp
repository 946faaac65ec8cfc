#include "PulseTesting.h"

#include "Paplay.h"
#include "app/Recorder.h"
#include "platform/pulse/PulseInput.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace tessul {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::Paplay;
using test::run;

// The largest magnitude of either sign, and 0 for an empty take.
float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

// Interleaved stereo at 44.1 kHz: on the left, a 2 ms click of 0.8 every 50 ms
// (`continuous`: a steady 0.5), the right silent.
std::vector<float> leftTrack(double seconds, bool continuous) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    std::vector<float> track(2 * frames, 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        // 2205 frames are 50 ms at 44.1 kHz and 88 are about 2 ms, so the second click begins at
        // frame 2205. Only even indexes are written, which leaves the right channel at 0.
        track[2 * i] = continuous ? 0.5f : (i % 2205 < 88 ? 0.8f : 0.0f);
    }
    return track;
}

class RecorderPulseTest : public test::SharedPulseSource {
protected:
    // Plays `interleaved` on `sink` from a float WAV file, in the background.
    std::unique_ptr<Paplay> play(const char* sink, int rate, int channels,
                                 const std::vector<float>& interleaved) {
        // Named after the sink, so a second play on the same sink within a test would overwrite
        // the first file.
        const auto file = folder_.path() / (std::string(sink) + ".wav");
        EXPECT_TRUE(test::writeFloatWav(file, rate, channels, interleaved));
        auto player = std::make_unique<Paplay>(file, sink);
        EXPECT_TRUE(player->started()) << "paplay did not start";
        return player;
    }

    // Makes `source` the default, and waits until the recorder's input knows it.
    void use(const std::string& source) {
        useSource(source);
        ASSERT_TRUE(input_->sync(5000));
    }

    test::TempFolder folder_;
    std::unique_ptr<PulseInput> ownInput_ = std::make_unique<PulseInput>();
    PulseInput* input_ = ownInput_.get();
    Recorder recorder_{std::move(ownInput_)};
};

TEST_F(RecorderPulseTest, KeepsTheLeftChannelOfAStereoSourceAndConvertsItTo48kHz) {
    use("mic44.in");
    ASSERT_TRUE(recorder_.start(3));
    const auto started = std::chrono::steady_clock::now();
    const auto player = play("mic44", 44100, 2, leftTrack(3, false));
    float loudest = 0;
    while (std::chrono::steady_clock::now() - started < 1500ms) {
        loudest = std::max(loudest, recorder_.level());
        std::this_thread::sleep_for(5ms);
    }
    const auto take = recorder_.stop();
    EXPECT_FALSE(recorder_.isRecording());
    // 1.5 s at 48 kHz, less the fragment still on its way and the player's start.
    EXPECT_NEAR(static_cast<double>(take.size()), 72000, 6000);
    EXPECT_GT(loudest, 0.0f) << "the meter moved with the clicks";
    // A mix of the two channels would halve the clicks; resampling may ring a little.
    EXPECT_NEAR(peakOf(take), 0.8f, 0.05f);
}

TEST_F(RecorderPulseTest, A48kHzMonoSourceGivesItsFramesUnchanged) {
    use("mic48.in");
    // Half a second of noise that never touches zero, so that its start shows.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> magnitude(0.1f, 0.5f);
    std::vector<float> noise(24000);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = (i % 3 == 0 ? -1.0f : 1.0f) * magnitude(random);
    }
    ASSERT_TRUE(recorder_.start(3));
    const auto player = play("mic48", 48000, 1, noise);
    ASSERT_TRUE(eventually([&] { return !player->running(); }));
    std::this_thread::sleep_for(200ms);
    const auto take = recorder_.stop();

    const auto first = std::find_if(take.begin(), take.end(), [](float v) { return v != 0; });
    ASSERT_GE(take.end() - first, static_cast<std::ptrdiff_t>(noise.size()));
    EXPECT_TRUE(std::equal(noise.begin(), noise.end(), first));
}

TEST_F(RecorderPulseTest, PastTheLimitTheLevelReadsZeroWhileTheSourceGoesOn) {
    use("mic44.in");
    const auto player = play("mic44", 44100, 2, leftTrack(4, true));
    // The tone is on the monitor once a long take hears it.
    ASSERT_TRUE(recorder_.start(10));
    ASSERT_TRUE(eventually([&] { return recorder_.level() > 0.4f; }));
    recorder_.stop();

    ASSERT_TRUE(recorder_.start(0.25));
    EXPECT_TRUE(eventually([&] { return recorder_.level() > 0.4f; }));
    EXPECT_TRUE(eventually([&] { return recorder_.level() == 0.0f; }));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(recorder_.level(), 0.0f);
    EXPECT_TRUE(player->running()) << "the tone was still playing";
    // 11 025 frames at 44.1 kHz are 12 000 at 48 kHz.
    EXPECT_NEAR(static_cast<double>(recorder_.stop().size()), 12000, 1);
}

TEST_F(RecorderPulseTest, ASecondStartKeepsTheFirstCapture) {
    use("mic44.in");
    ASSERT_TRUE(recorder_.start(3));
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(recorder_.start(3));
    EXPECT_TRUE(recorder_.isRecording());
    std::this_thread::sleep_for(500ms);
    EXPECT_NEAR(static_cast<double>(recorder_.stop().size()), 48000, 6000)
        << "a second second, not a fresh half";
}

TEST(RecorderWithoutSource, StartFailsAndStopGivesNothing) {
    TESSUL_REQUIRE_PULSE();
    test::TempFolder folder;
    test::PulseDaemon daemon(folder.path());
    daemon.useInThisProcess();
    ASSERT_TRUE(daemon.start({})) << "a daemon without sinks has no source at all";
    {
        // In a scope of its own, so that this recorder is gone before the daemon stops and the
        // case without a server begins with a new one.
        Recorder recorder(std::make_unique<PulseInput>());
        EXPECT_FALSE(recorder.start(3));
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_TRUE(recorder.stop().empty());
    }
    daemon.stop();
    Recorder recorder(std::make_unique<PulseInput>());
    EXPECT_FALSE(recorder.start(3)) << "no server";
    EXPECT_TRUE(recorder.stop().empty());
}

} // namespace
} // namespace tessul
