#include "PulseTesting.h"

#include "MonitorRecorder.h"
#include "app/OutputDevice.h"
#include "app/SoundEngine.h"
#include "core/Latency.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseOutput.h"
#include "support/QtApp.h"

#include <cstdlib>

namespace tessul {
namespace {

using test::MonitorRecorder;
using test::SharedPulse;

std::unique_ptr<VoiceBank> clickBank() {
    auto bank = std::make_unique<VoiceBank>();
    bank->add("click", {std::vector<float>(480, 0.5f)});
    return bank;
}

// Plays one click from the engine's current bank, stamped as a key event.
std::uint64_t click(SoundEngine& engine) {
    const std::uint64_t at = HostClock::nowNanos();
    engine.core().play(engine.bank()->pool("click")[0], 1, 0, 1, at, VoiceStage::none);
    return at;
}

TEST_F(SharedPulse, AVoiceIsHeardOnTheSinkAndItsLatencyIsCounted) {
    test::ensureQtApp();
    PulseDevices devices;
    SoundEngine engine(std::make_unique<PulseOutput>(), devices);
    engine.setBank(clickBank());
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    Latency::reset();

    ASSERT_TRUE(engine.ensureRunning());
    const std::uint64_t at = click(engine);
    EXPECT_TRUE(monitor.heardAfter(at)) << monitor.around(at);
    EXPECT_EQ(Latency::count(), 1);
    EXPECT_GT(Latency::lastMillis(), 0.0);
    EXPECT_TRUE(OutputDevice::latencyMillis(devices, engine.output().buffer()));
    EXPECT_TRUE(OutputDevice::bufferFrames(devices, engine.output().buffer()));
}

// A daemon of its own, since these tests kill it.
class SoundEngineRecovery : public test::OwnPulse {
protected:
    void SetUp() override {
        OwnPulse::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::ensureQtApp();
        devices_ = std::make_unique<PulseDevices>();
        engine_ = std::make_unique<SoundEngine>(std::make_unique<PulseOutput>(), *devices_);
        engine_->setBank(clickBank());
        ASSERT_TRUE(engine_->ensureRunning());
    }
    void TearDown() override {
        engine_.reset();
        devices_.reset();
        OwnPulse::TearDown();
    }

    // Kills the server and waits until the engine has seen it go.
    void crash() {
        daemon_->kill();
        ASSERT_TRUE(test::pumpUntil([&] { return !engine_->isRunning(); }));
        test::pumpFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(engine_->isRunning()) << "no server to restart on";
    }

    std::unique_ptr<PulseDevices> devices_;
    std::unique_ptr<SoundEngine> engine_;
};

TEST_F(SoundEngineRecovery, TheEnginePlaysAgainAfterTheServerRestarts) {
    crash();
    EXPECT_FALSE(engine_->ensureRunning());
    ASSERT_TRUE(daemon_->start({sink}));
    ASSERT_TRUE(engine_->ensureRunning());
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    const std::uint64_t at = click(*engine_);
    EXPECT_TRUE(monitor.heardAfter(at)) << monitor.around(at);
}

TEST_F(SoundEngineRecovery, VoicesQueuedBeforeTheRebuildNeverReadTheFreedBank) {
    crash();
    for (int i = 0; i < 5; ++i) {
        click(*engine_);
    }
    engine_->setBank(clickBank());
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    engine_->tick();
    ASSERT_EQ(engine_->retired().size(), 0u) << "the bank the queued voices point into is gone";

    ASSERT_TRUE(daemon_->start({sink}));
    ASSERT_TRUE(engine_->ensureRunning());
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    EXPECT_EQ(engine_->core().keysStarted(), 0) << "a queued voice played on the new stream";
    const std::uint64_t at = click(*engine_);
    EXPECT_TRUE(monitor.heardAfter(at)) << monitor.around(at);
    EXPECT_EQ(engine_->core().keysStarted(), 1);
}

TEST_F(SoundEngineRecovery, TheEnginePlaysAgainWhenItsDeviceComesBack) {
    ASSERT_EQ(test::run("pactl unload-module module-null-sink"), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return !engine_->isRunning(); }));
    ASSERT_EQ(test::run(std::string("pactl load-module module-null-sink ") + sink), 0);
    ASSERT_TRUE(engine_->ensureRunning());
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    const std::uint64_t at = click(*engine_);
    EXPECT_TRUE(monitor.heardAfter(at)) << monitor.around(at);
}

} // namespace
} // namespace tessul
