#include "app/SoundEngine.h"

#include "FakeAudioOutput.h"
#include "platform/null/NullOutput.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessul {
namespace {

using test::FakeAudioOutput;
using test::FakeDeviceFacts;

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
    const Case cases[] = {{"pci", 29 * second, false},
                          {"pci", 31 * second, true},
                          {"bluetooth", 31 * second, false},
                          {"bluetooth", 299 * second, false},
                          {"bluetooth", 301 * second, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bus) + " " + std::to_string(c.idle / second) + " s");
        devices.sink->bus = c.bus;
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
    EXPECT_EQ(engine->retired().size(), 1u);
    EXPECT_EQ(engine->bank(), nullptr);
    output->pull(8);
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
    engine->audition(std::vector<float>(10 * 48000, 0.1f), 1);
    ASSERT_EQ(engine->retired().size(), 1u);
    for (int buffer = 0; buffer < 48000 * 3 / 128 + 2; ++buffer) {
        output->pull(128);
        now += 128 * second / 48000;
    }
    engine->tick();
    ASSERT_EQ(engine->retired().size(), 0u);
    for (int i = 0; i < SamplerCore::slotCount; ++i) {
        EXPECT_EQ(engine->core().slot(i).data, nullptr);
    }
}

TEST_F(SoundEngineTest, ALostOutputRestartsOnlyWhenItWasInUse) {
    struct Case {
        std::uint64_t sinceUse;
        bool restarted;
    };
    for (const Case c : {Case{10 * second, true}, Case{40 * second, false}}) {
        SCOPED_TRACE(c.sinceUse / second);
        ASSERT_TRUE(engine->ensureRunning());
        now += c.sinceUse;
        output->lose();
        EXPECT_FALSE(engine->isRunning());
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
    now += 40 * second;
    output->serverUp = false;
    output->lose();
    test::pumpFor(std::chrono::milliseconds(20));
    for (int i = 0; i < 5; ++i) {
        engine->core().play(engine->bank()->pool("s|key|1")[0], 1, 0, 1, 0, VoiceStage::none);
    }
    engine->setBank(bankOf(10));
    now += 3 * second + 1;
    engine->tick();
    ASSERT_EQ(engine->retired().size(), 0u) << "the first bank is freed";

    output->serverUp = true;
    ASSERT_TRUE(engine->ensureRunning());
    output->pull(256);
    EXPECT_EQ(engine->core().keysStarted(), 0);
    EXPECT_EQ(output->left, std::vector<float>(256, 0.0f));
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
    output->pull(128);
    engine->core().play(bank->pool("s|key|1")[0], 4, 0, 1, 0, VoiceStage::none);
    output->pull(128);
    for (float v : output->left) {
        EXPECT_NEAR(v, PeakLimiter::ceiling * 0.5f, 1e-6f);
    }
    engine->setVolume(2);
    EXPECT_EQ(engine->volume(), 1.0f);
}

TEST(SoundEngineWithoutServer, NeverStartsAndPlaysNothing) {
    test::ensureQtApp();
    FakeDeviceFacts devices;
    SoundEngine engine(std::make_unique<NullOutput>(), devices);
    EXPECT_FALSE(engine.ensureRunning());
    engine.audition({0.5f, 0.5f, 0.5f}, 1);
    EXPECT_EQ(engine.retired().size(), 0u);
    engine.setBank(bankOf(10));
    engine.setRoom(Room::wood);
    engine.tick();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.output().buffer());
}

} // namespace
} // namespace tessul
