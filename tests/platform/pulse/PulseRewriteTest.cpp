// A voice started in audio the server already holds, on the sink's monitor: heard
// once and whole, with the audio around it unbroken, just as the same voice played
// the old way, after everything queued.
#include "OwnServer.h"
#include "app/SoundEngine.h"
#include "app/platform/HostClock.h"
#include "platform/pulse/PulseDevices.h"
#include "support/QtApp.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace tessul::test {
namespace {

// A tone of period 128 frames: any break in it shows as a difference between a
// frame and the one two periods before.
constexpr std::size_t period = 128;

struct Heard {
    bool underran = false;     // the server ran dry meanwhile: nothing to judge by
    std::vector<float> click;  // the click as the recording holds it
    std::size_t onsets = 0;    // frames where a click began
    double worstElsewhere = 0; // the largest break in the tone outside the click
};

// A sound engine on the real output with `settings`, playing the one-sample sounds
// `sounds` (name and frames).
struct EngineOnPulse {
    EngineOnPulse(const PulseOutput::Settings& settings,
                  std::initializer_list<std::pair<const char*, const std::vector<float>&>> sounds) {
        ensureQtApp();
        auto output = std::make_unique<PulseOutput>("Tessul", settings);
        pulse = output.get();
        engine = std::make_unique<SoundEngine>(std::move(output), devices);
        auto bank = std::make_unique<VoiceBank>();
        for (const auto& [name, frames] : sounds) {
            bank->add(name, {frames});
        }
        engine->setBank(std::move(bank));
    }

    // Starts the sound `name` for a key pressed at `at`.
    void play(const char* name, std::uint64_t at) {
        engine->core().play(engine->bank()->pool(name)[0], 1, 0, 1, at, VoiceStage::none);
    }

    PulseDevices devices;
    PulseOutput* pulse = nullptr;
    std::unique_ptr<SoundEngine> engine;
};

// Plays the tone, then the click into it, and reads the two back from the monitor;
// `rewrites` tells whether the click was started in queued audio.
Heard playInto(const PulseOutput::Settings& settings, const std::vector<float>& tone,
               const std::vector<float>& click, std::uint64_t* rewrites) {
    EngineOnPulse on(settings, {{"tone", tone}, {"click", click}});
    PulseOutput* pulse = on.pulse;
    MonitorRecorder monitor("out.monitor");
    EXPECT_TRUE(monitor.recording());
    EXPECT_TRUE(on.engine->ensureRunning());
    pumpFor(std::chrono::milliseconds(200));
    on.play("tone", 0);
    pumpFor(std::chrono::milliseconds(400));
    const std::uint64_t underrunsBefore = pulse->underruns();
    const std::uint64_t before = pulse->rewrites();
    const std::uint64_t at = HostClock::nowNanos();
    on.play("click", at);
    pumpFor(std::chrono::milliseconds(400));
    *rewrites = pulse->rewrites() - before;
    Heard heard;
    heard.underran = pulse->underruns() != underrunsBefore;

    // 150 ms around the click: both seams of a rewrite lie within it.
    const std::vector<float> x = monitor.leftFrom(at - 60'000'000, 7200);
    EXPECT_EQ(x.size(), 7200u) << monitor.around(at);
    std::vector<double> residue(x.size(), 0.0);
    for (std::size_t n = 2 * period; n < x.size(); ++n) {
        residue[n] = double{x[n]} - double{x[n - 2 * period]};
    }
    std::size_t onset = 0;
    for (std::size_t n = 2 * period; n < x.size(); ++n) {
        if (std::fabs(residue[n]) > 0.02 && (heard.onsets == 0 || n >= onset + 4 * period)) {
            ++heard.onsets;
            if (heard.onsets == 1) {
                onset = n;
            }
        }
    }
    if (heard.onsets == 0) {
        return heard;
    }
    // The click, and two periods on its negative image; nothing anywhere else.
    for (std::size_t i = 0; i < click.size() && onset + i < x.size(); ++i) {
        heard.click.push_back(static_cast<float>(residue[onset + i]));
    }
    for (std::size_t n = 2 * period; n < x.size(); ++n) {
        const bool inClick = n >= onset && n < onset + click.size();
        const bool inImage = n >= onset + 2 * period && n < onset + 2 * period + click.size();
        if (!inClick && !inImage) {
            heard.worstElsewhere = std::max(heard.worstElsewhere, std::fabs(residue[n]));
        }
    }
    return heard;
}

class PulseRewrite : public OwnServer<PulseServer> {};

TEST_F(PulseRewrite, AVoiceStartedInQueuedAudioIsHeardOnceWholeAndWithoutASeam) {
    std::vector<float> tone(110'000);
    for (std::size_t n = 0; n < tone.size(); ++n) {
        tone[n] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi *
                                                     static_cast<double>(n % period) / period));
    }
    std::vector<float> click(200);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.4f, 0.4f);
    for (std::size_t i = 0; i < click.size(); ++i) {
        click[i] = noise(random) * (1.0f - static_cast<float>(i) / 200.0f);
    }
    click[0] = 0.45f; // an attack that the onset search cannot miss

    // A buffer and a margin far above what this needs, so that a stalled machine
    // cannot drain the queue or make the rewrite late: what is tested is where it
    // lands, not how early it can be.
    PulseOutput::Settings rewriting;
    rewriting.bufferFrames = 4096;
    rewriting.marginFrames = 400;
    PulseOutput::Settings appending = rewriting;
    appending.marginFrames.reset();
    // A run in which the server ran dry says nothing about the seams: it runs again.
    auto heardWith = [&](const PulseOutput::Settings& settings, std::uint64_t* rewrites) {
        Heard heard = playInto(settings, tone, click, rewrites);
        for (int attempt = 1; heard.underran && attempt < 5; ++attempt) {
            heard = playInto(settings, tone, click, rewrites);
        }
        return heard;
    };
    std::uint64_t rewrites = 0;
    const Heard early = heardWith(rewriting, &rewrites);
    EXPECT_EQ(rewrites, 1u) << "the click started in queued audio";
    const Heard late = heardWith(appending, &rewrites);
    EXPECT_EQ(rewrites, 0u);

    for (const Heard* heard : {&early, &late}) {
        const char* way = heard == &early ? "rewritten" : "appended";
        EXPECT_FALSE(heard->underran) << way << ": the server ran dry in every attempt";
        EXPECT_EQ(heard->onsets, 1u) << way << ": the click once, its attack not doubled";
        EXPECT_LT(heard->worstElsewhere, 1e-4) << way << ": the tone broke at a seam";
        ASSERT_EQ(heard->click.size(), click.size()) << way;
        // A sample's last frame is only ever an interpolation partner.
        for (std::size_t i = 0; i + 1 < click.size(); ++i) {
            ASSERT_NEAR(heard->click[i], click[i], 1e-4)
                << way << ": frame " << i << " of the click";
        }
    }
}

// Right after a paused stream starts the sink takes a whole latency's worth of the
// queue at once, far past the frame it plays: a voice started then must land
// after what the sink has taken, or its attack is never heard.
TEST_F(PulseRewrite, TheFirstVoiceAfterAPauseIsHeardWhole) {
    std::vector<float> click(200);
    for (std::size_t i = 0; i < click.size(); ++i) {
        click[i] = 0.5f * (1.0f - static_cast<float>(i) / 200.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
    }
    PulseOutput::Settings settings;
    settings.marginFrames = 200; // more than enough in a running stream
    EngineOnPulse on(settings, {{"click", click}});
    PulseOutput* pulse = on.pulse;
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());

    // The stream is made paused: the first round is its very first start.
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            pulse->pause();
        }
        pumpFor(std::chrono::milliseconds(300));
        const std::uint64_t before = pulse->rewrites();
        const std::uint64_t at = HostClock::nowNanos();
        ASSERT_TRUE(on.engine->ensureRunning());
        on.play("click", at);
        pumpFor(std::chrono::milliseconds(300));
        EXPECT_EQ(pulse->rewrites() - before, 1u) << "round " << round;
        const auto first = monitor.firstAbove(0.05f, at - 5'000'000);
        ASSERT_TRUE(first) << monitor.around(at);
        const std::vector<float> heard = monitor.leftFrom(*first, click.size());
        ASSERT_EQ(heard.size(), click.size());
        // A sample's last frame is only ever an interpolation partner.
        for (std::size_t i = 0; i + 1 < click.size(); ++i) {
            ASSERT_NEAR(heard[i], click[i], 1e-4) << "round " << round << ", frame " << i;
        }
    }
}

} // namespace
} // namespace tessul::test
