#include "app/SoundEngine.h"

#include "FakeAudioOutput.h"
#include "platform/null/NullOutput.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace tessul {
namespace {

using test::FakeAudioOutput;
using test::FakeDeviceFacts;

// The engine's clock counts nanoseconds.
constexpr std::uint64_t second = 1'000'000'000ull;

std::unique_ptr<VoiceBank> bankOf(std::size_t frames, float level = 0.5f) {
    auto bank = std::make_unique<VoiceBank>();
    bank->add("s|key|1", {std::vector<float>(frames, level)});
    return bank;
}

class SoundEngineTest : public ::testing::Test {
protected:
    SoundEngineTest() {
        test::ensureQtApp();
        auto fake = std::make_unique<FakeAudioOutput>();
        output = fake.get();
        engine = std::make_unique<SoundEngine>(std::move(fake), devices, [this] { return now; });
    }

    // Starts well above zero and stands above `engine`, which reads it through `this`: members are
    // destroyed in reverse order, so the engine goes before its clock and devices.
    std::uint64_t now = 1000 * second;
    FakeDeviceFacts devices;
    FakeAudioOutput* output = nullptr;
    std::unique_ptr<SoundEngine> engine;
};

TEST_F(SoundEngineTest, ThePreparedOutputStartsOnTheFirstSound) {
    EXPECT_EQ(output->builds, 1) << "prepared at creation";
    EXPECT_FALSE(engine->isRunning());
    EXPECT_TRUE(engine->ensureRunning());
    EXPECT_TRUE(engine->isRunning());
    EXPECT_TRUE(engine->ensureRunning());
    EXPECT_EQ(output->starts, 1) << "a running output is not started again";

    auto bank = bankOf(100);
    // This bank is never handed to the engine, so the test itself has to keep it alive until the
    // voice has been pulled.
    ASSERT_TRUE(engine->core().play(bank->pool("s|key|1")[0], 1, 0, 1, 0, VoiceStage::none));
    output->pull(4);
    EXPECT_FLOAT_EQ(output->left[0], 0.5f);
}

TEST_F(SoundEngineTest, AnIdleOutputPausesAfterThirtySecondsOrFiveMinutesOnBluetooth) {
    struct Case {
        const char* bus;
        std::uint64_t idle;
        bool paused;
    };
    // Each limit is tried from both sides, 30 s and 300 s. The bus is changed on the live sink, so
    // the engine has to look at it again at every tick.
    const Case cases[] = {{"pci", 29 * second, false},
                          {"pci", 31 * second, true},
                          {"bluetooth", 31 * second, false},
                          {"bluetooth", 299 * second, false},
                          {"bluetooth", 301 * second, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bus) + " " + std::to_string(c.idle / second) + " s");
        devices.sink->bus = c.bus;
        // Counts as a use and restarts the idle time. Otherwise the Bluetooth cases would add up:
        // 31 + 299 = 330 s would already be past the limit.
        ASSERT_TRUE(engine->ensureRunning());
        now += c.idle;
        engine->tick();
        EXPECT_EQ(engine->isRunning(), !c.paused);
        engine->ensureRunning();
        EXPECT_TRUE(engine->isRunning()) << "the next sound starts it again";
    }
}

TEST_F(SoundEngineTest, ReplacedBanksLiveThreeSecondsAndGoAtTheNextTick) {
    engine->setBank(bankOf(10));
    EXPECT_EQ(engine->retired().size(), 0u) << "nothing was replaced";
    for (int i = 0; i < 3; ++i) {
        // The three replaced banks are retired 0.3 s apart, so that they come of age one after
        // another.
        now += 300'000'000;
        engine->setBank(bankOf(10));
    }
    const VoiceBank* current = engine->bank();
    EXPECT_EQ(engine->retired().size(), 3u);
    EXPECT_FALSE(engine->retired().holds(current));

    // Retired 0.9, 0.6 and 0.3 s ago.
    now += 2 * second;
    engine->tick();
    EXPECT_EQ(engine->retired().size(), 3u);
    // At this tick the three banks have been retired for 3.2, 2.9 and 2.6 s.
    now += 600'000'000;
    engine->tick();
    EXPECT_EQ(engine->retired().size(), 2u) << "only the oldest is past 3 s";
    now += 900'000'000;
    engine->tick();
    EXPECT_EQ(engine->retired().size(), 0u);
    EXPECT_EQ(engine->bank(), current);
}

TEST_F(SoundEngineTest, AnAuditionPlaysOnceCentredAndItsBankIsRetiredAtOnce) {
    engine->audition({0.5f}, 1);
    EXPECT_EQ(output->starts, 0) << "one sample does not even start the output";
    EXPECT_EQ(engine->retired().size(), 0u);

    engine->audition({0.25f, 0.5f, 0.75f, 0.5f}, 0.5f);
    EXPECT_TRUE(engine->isRunning());
    // The audition's bank is retired as soon as its voice is queued, so the 3 s of grace are what
    // keeps the samples alive while they play.
    EXPECT_EQ(engine->retired().size(), 1u);
    EXPECT_EQ(engine->bank(), nullptr);
    output->pull(8);
    // The gain of 0.5 halves 0.25, 0.5 and 0.75. The fourth input sample is not heard: frame 3 is
    // already silent.
    const float expected[] = {0.125f, 0.25f, 0.375f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(output->left[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(output->right[i], expected[i]) << i;
    }
    EXPECT_EQ(output->left[3], 0.0f) << "played once";
}

// A voice longer than 3 s would still be playing when its bank is freed; the
// sampler's 2.5 s cap ends it first.
TEST_F(SoundEngineTest, ALongAuditionHasEndedBeforeItsBankIsFreed) {
    // Ten seconds of sound, far more than a retired bank is kept for.
    engine->audition(std::vector<float>(10 * 48000, 0.1f), 1);
    ASSERT_EQ(engine->retired().size(), 1u);
    // 48000 * 3 / 128 = 1125 buffers, but each moves the clock by a truncated 2666666 ns, which
    // leaves it 750 ns short of 3 s. The two extra buffers carry it past, to about 3.005 s.
    for (int buffer = 0; buffer < 48000 * 3 / 128 + 2; ++buffer) {
        output->pull(128);
        now += 128 * second / 48000;
    }
    engine->tick();
    ASSERT_EQ(engine->retired().size(), 0u);
    for (int i = 0; i < SamplerCore::slotCount; ++i) {
        // A null data pointer marks a free slot: no voice is left that could read the freed bank.
        EXPECT_EQ(engine->core().slot(i).data, nullptr);
    }
}

TEST_F(SoundEngineTest, ALostOutputRestartsOnlyWhenItWasInUse) {
    struct Case {
        std::uint64_t sinceUse;
        bool restarted;
    };
    // The 30 s idle limit decides: 10 s after the last use the output is still wanted, after 40 s
    // it would have been paused anyway.
    for (const Case c : {Case{10 * second, true}, Case{40 * second, false}}) {
        SCOPED_TRACE(c.sinceUse / second);
        ASSERT_TRUE(engine->ensureRunning());
        now += c.sinceUse;
        output->lose();
        EXPECT_FALSE(engine->isRunning());
        // Read after the loss and before the pump: the engine does not rebuild within lose() but
        // on a later turn of the event loop.
        const int builds = output->builds;
        test::pumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(engine->isRunning(), c.restarted);
        EXPECT_EQ(output->builds, builds + (c.restarted ? 1 : 0));
    }
}

// Voices queued for a stream that is gone may point into a bank freed since: the
// rebuilt stream starts from an empty queue.
TEST_F(SoundEngineTest, NothingQueuedForALostStreamPlaysOnTheRebuiltOne) {
    engine->setBank(bankOf(4800));
    ASSERT_TRUE(engine->ensureRunning());
    // Past the idle limit and with the server down, so nothing rebuilds the stream before the
    // voices below are queued.
    now += 40 * second;
    output->serverUp = false;
    output->lose();
    test::pumpFor(std::chrono::milliseconds(20));
    for (int i = 0; i < 5; ++i) {
        // With no stream nobody takes these voices from the queue, and they point into the first
        // bank, which the next lines replace and free.
        engine->core().play(engine->bank()->pool("s|key|1")[0], 1, 0, 1, 0, VoiceStage::none);
    }
    engine->setBank(bankOf(10));
    // One nanosecond past the 3 s that a replaced bank is kept.
    now += 3 * second + 1;
    engine->tick();
    ASSERT_EQ(engine->retired().size(), 0u) << "the first bank is freed";

    output->serverUp = true;
    ASSERT_TRUE(engine->ensureRunning());
    output->pull(256);
    // The queue was emptied before the first pull: none of the five voices started, so none read
    // the freed samples.
    EXPECT_EQ(engine->core().keysStarted(), 0);
    EXPECT_EQ(output->left, std::vector<float>(256, 0.0f));
}

// Keys typed while a stream is being built play when it runs, unless they waited
// more than 50 ms: then they would come as a burst, long after their keys.
TEST_F(SoundEngineTest, AVoiceQueuedForANewStreamPlaysOnlyIfItWaitedAtMost50Ms) {
    struct Case {
        std::uint64_t waitedNanos;
        bool plays;
    };
    const Case cases[] = {{0, true}, {49'000'000, true}, {51'000'000, false}};
    engine->setBank(bankOf(4800));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitedNanos);
        output->lose();
        ASSERT_TRUE(engine->ensureRunning()) << "rebuilt";
        const int before = engine->core().keysStarted();
        engine->core().play(engine->bank()->pool("s|key|1")[0], 1, 0, 1, now, VoiceStage::none);
        now += c.waitedNanos;
        output->pull(128, now + 10'000'000);
        EXPECT_EQ(engine->core().keysStarted() - before, c.plays ? 1 : 0);
        // Once the stream runs, a key is never too late.
        engine->core().play(engine->bank()->pool("s|key|1")[0], 1, 0, 1, now - second,
                            VoiceStage::none);
        output->pull(128);
        EXPECT_EQ(engine->core().keysStarted() - before, c.plays ? 2 : 1);
    }
}

TEST_F(SoundEngineTest, RoomsSetPresetThenMixThenBypassAndDryOnlyBypasses) {
    struct Case {
        Room room;
        RoomReverb::Preset preset;
        float mix;
    };
    const Case cases[] = {{Room::desk, RoomReverb::Preset::smallRoom, 6},
                          {Room::studio, RoomReverb::Preset::mediumRoom, 9},
                          {Room::wood, RoomReverb::Preset::mediumChamber, 8}};
    EXPECT_TRUE(engine->room().bypassed());
    for (const auto& c : cases) {
        SCOPED_TRACE(caseName(c.room));
        engine->setRoom(c.room);
        EXPECT_EQ(engine->room().preset(), c.preset);
        EXPECT_EQ(engine->room().mix(), c.mix);
        EXPECT_FALSE(engine->room().bypassed());
        // Dry only switches the reverb out, so the preset and mix of the last room remain and are
        // still there when it is switched in again.
        engine->setRoom(Room::dry);
        EXPECT_TRUE(engine->room().bypassed());
        EXPECT_EQ(engine->room().preset(), c.preset) << "dry leaves the preset";
        EXPECT_EQ(engine->room().mix(), c.mix) << "and the mix";
    }
}

TEST_F(SoundEngineTest, TheOutputIsLimitedThenScaledByTheVolume) {
    auto bank = bankOf(4800, 1.0f);
    ASSERT_TRUE(engine->ensureRunning());
    engine->setVolume(0.5f);
    // Gives the new volume a silent buffer to take hold, because every sample of the next one is
    // compared.
    output->pull(128);
    // A level of 1.0 at a gain of 4 asks for 4.0, far above the ceiling. Halving comes after
    // limiting: in the other order the mix would be 2.0 and still come out at the full ceiling.
    engine->core().play(bank->pool("s|key|1")[0], 4, 0, 1, 0, VoiceStage::none);
    output->pull(128);
    for (float v : output->left) {
        EXPECT_NEAR(v, PeakLimiter::ceiling * 0.5f, 1e-6f);
    }
    // Volumes above 1 are cut to 1.
    engine->setVolume(2);
    EXPECT_EQ(engine->volume(), 1.0f);
}

TEST_F(SoundEngineTest, TheFirstSoundHasTheVolumeSetBeforeItAndAChangeGlides) {
    auto bank = bankOf(4800, 0.5f);
    engine->setVolume(0.04f);
    ASSERT_TRUE(engine->ensureRunning());
    engine->core().play(bank->pool("s|key|1")[0], 1, 0, 1, 0, VoiceStage::none);
    output->pull(128);
    for (float v : output->left) {
        EXPECT_NEAR(v, 0.5f * 0.04f, 1e-6f) << "no glide down from full volume";
    }
    engine->setVolume(0.5f);
    output->pull(128);
    EXPECT_LT(output->left.front(), 0.05f * 0.5f) << "a change glides";
    EXPECT_NEAR(output->left.back(), 0.5f * 0.5f, 1e-6f);
}

// A stretch rendered again after a rewind is what was rendered before, except that
// the voice queued since starts at the rewind's target: the same as an engine that
// had the voice queued at that very frame. The long voice, the room and the volume
// carry on across the seam; a later rewind cannot reach back past that voice.
TEST(SoundEngineRewindTest, AStretchRenderedAgainHasTheNewVoiceFromTheTargetOn) {
    test::ensureQtApp();
    // A fixed seed gives the same noise on every run. Noise rather than a steady level makes a
    // shift by even one frame visible.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.4f, 0.4f);
    // Long enough to sound through the whole test: fewer than 2000 frames are pulled. The engines
    // read these buffers directly, so both are declared before the rigs and outlive them.
    std::vector<float> hum(20000);
    std::vector<float> click(300);
    for (auto* buffer : {&hum, &click}) {
        for (float& v : *buffer) {
            v = noise(random);
        }
    }
    FakeDeviceFacts devices;
    struct Rig {
        FakeAudioOutput* output = nullptr;
        std::unique_ptr<SoundEngine> engine;
        std::vector<float> left, right; // everything pulled so far
        void pull(std::uint32_t frames) {
            output->pull(frames);
            left.insert(left.end(), output->left.begin(), output->left.end());
            right.insert(right.end(), output->right.begin(), output->right.end());
        }
        void play(const std::vector<float>& buffer, float pan, float rate) {
            engine->core().play({buffer.data(), static_cast<std::int64_t>(buffer.size())}, 0.6f,
                                pan, rate, 0, VoiceStage::binaural(pan, 48000));
        }
    };
    auto rig = [&] {
        auto fake = std::make_unique<FakeAudioOutput>();
        // The rig may be moved on return: `output` points to an object held on the heap, which
        // stays where it is.
        Rig r;
        r.output = fake.get();
        r.engine = std::make_unique<SoundEngine>(std::move(fake), devices);
        r.engine->setRoom(Room::studio);
        r.engine->setVolume(0.7f);
        r.engine->ensureRunning();
        return r;
    };
    // 740 frames in all. Going back 200 puts the target at frame 540, inside the fifth call, which
    // covers 484 to 611.
    const std::uint32_t calls[] = {128, 128, 100, 128, 128, 128};
    Rig rewound = rig();
    Rig reference = rig();
    for (Rig* r : {&rewound, &reference}) {
        r->play(hum, -0.6f, 0.93f);
    }
    for (std::uint32_t frames : calls) {
        rewound.pull(frames);
    }
    // The target lies inside the fifth call; the reference splits its calls there.
    const std::uint32_t back = 200;
    const std::size_t target = rewound.left.size() - back;
    std::size_t done = 0;
    for (std::uint32_t frames : calls) {
        // Shortens the call that would cross the target: the reference pulls 128, 128, 100, 128
        // and 56 frames, and nothing for the sixth call.
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(frames, target - done));
        if (n > 0) {
            reference.pull(n);
        }
        done += n;
    }
    ASSERT_EQ(reference.left.size(), target);

    EXPECT_EQ(rewound.output->queued, 1);
    rewound.play(click, 0.8f, 1.1f);
    reference.play(click, 0.8f, 1.1f);
    EXPECT_EQ(rewound.output->queued, 2) << "every queued voice tells the output";
    ASSERT_GE(rewound.output->rewindLimit(), back);
    ASSERT_TRUE(rewound.output->rewind(back));
    // Drops the 200 frames that will be rendered again, so that both recordings end at frame 540
    // and can be compared index by index.
    rewound.left.resize(target);
    rewound.right.resize(target);
    // Other call lengths than the first time, 461 frames together, so the repeated stretch cannot
    // depend on the old call borders.
    for (std::uint32_t frames : {128u, 77u, 128u, 128u}) {
        rewound.pull(frames);
        reference.pull(frames);
    }
    ASSERT_EQ(rewound.left.size(), reference.left.size());
    double worst = 0;
    for (std::size_t i = 0; i < rewound.left.size(); ++i) {
        worst = std::max({worst, std::fabs(double{rewound.left[i]} - double{reference.left[i]}),
                          std::fabs(double{rewound.right[i]} - double{reference.right[i]})});
    }
    EXPECT_LE(worst, 1e-6);
    // The hum and the click: going back over a sounding voice does not count it as a new start.
    EXPECT_EQ(rewound.engine->core().keysStarted(), 2);

    // The click started at the target; a rewind may reach back into its call, which
    // starts it again, but not past it.
    const std::uint32_t limit = rewound.output->rewindLimit();
    // All 461 frames since the target can be taken back, and no more: the click was queued for
    // that frame, and an earlier one would move its start.
    EXPECT_EQ(limit, rewound.left.size() - target);
    EXPECT_FALSE(rewound.output->rewind(limit + 1));
    ASSERT_TRUE(rewound.output->rewind(limit));
    rewound.left.resize(target);
    rewound.right.resize(target);
    // Only the rewound engine renders again; the reference's 461 frames are already recorded and
    // serve a second time.
    for (std::uint32_t frames : {128u, 77u, 128u, 128u}) {
        rewound.pull(frames);
    }
    for (std::size_t i = target; i < rewound.left.size(); ++i) {
        ASSERT_NEAR(rewound.left[i], reference.left[i], 1e-6) << "frame " << i;
    }
    EXPECT_EQ(rewound.engine->core().keysStarted(), 2) << "the click started once";
}

TEST(SoundEngineRewindTest, ARebuiltStreamHasNothingToRewindTo) {
    test::ensureQtApp();
    FakeDeviceFacts devices;
    auto fake = std::make_unique<FakeAudioOutput>();
    FakeAudioOutput* output = fake.get();
    SoundEngine engine(std::move(fake), devices);
    ASSERT_TRUE(engine.ensureRunning());
    // 40 calls of 128 make 5120 frames, enough to fill the history, so the limit is its size and
    // not the number of frames played.
    for (int i = 0; i < 40; ++i) {
        output->pull(128);
    }
    EXPECT_EQ(output->rewindLimit(), SoundEngine::historyFrames) << "never further back";
    output->lose();
    test::pumpFor(std::chrono::milliseconds(20));
    ASSERT_TRUE(engine.ensureRunning());
    // The history belongs to the stream that was lost: nothing the rebuilt one has not played
    // itself can be taken back.
    EXPECT_EQ(output->rewindLimit(), 0u);
    EXPECT_FALSE(output->rewind(1));
}

TEST(SoundEngineWithoutServer, NeverStartsAndPlaysNothing) {
    test::ensureQtApp();
    FakeDeviceFacts devices;
    SoundEngine engine(std::make_unique<NullOutput>(), devices);
    EXPECT_FALSE(engine.ensureRunning());
    engine.audition({0.5f, 0.5f, 0.5f}, 1);
    // An audition that cannot start the output leaves no bank waiting to be freed.
    EXPECT_EQ(engine.retired().size(), 0u);
    engine.setBank(bankOf(10));
    engine.setRoom(Room::wood);
    // Setting a bank, a room and ticking are all allowed without a server; they just do not bring
    // the output to life.
    engine.tick();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.output().buffer());
}

} // namespace
} // namespace tessul
