// The sound engine on a real server, written once and run on each server type
// (INSTANTIATE_TYPED_TEST_SUITE_P with a server of OwnServer.h): a voice is heard
// and its latency counted, and the engine plays again after the server crashes or
// its device goes and comes back, never from a bank freed meanwhile.
#pragma once

#include "OwnServer.h"
#include "PulseTesting.h"
#include "app/OutputDevice.h"
#include "app/SoundEngine.h"
#include "core/Latency.h"
#include "platform/pulse/PulseDevices.h"
#include "support/QtApp.h"

namespace tessul::test {

inline std::unique_ptr<VoiceBank> clickBank() {
    auto bank = std::make_unique<VoiceBank>();
    bank->add("click", {std::vector<float>(480, 0.5f)});
    return bank;
}

// Plays one click from the engine's current bank, stamped as a key event.
inline std::uint64_t click(SoundEngine& engine) {
    const std::uint64_t at = HostClock::nowNanos();
    engine.core().play(engine.bank()->pool("click")[0], 1, 0, 1, at, VoiceStage::none);
    return at;
}

template <typename Server> class SoundEngineContract : public OwnServer<Server> {
protected:
    void SetUp() override {
        OwnServer<Server>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) {
            return;
        }
        ensureQtApp();
        devices_ = std::make_unique<PulseDevices>();
        engine_ = std::make_unique<SoundEngine>(Server::output(), *devices_);
        engine_->setBank(clickBank());
        ASSERT_TRUE(engine_->ensureRunning());
    }
    void TearDown() override {
        engine_.reset();
        devices_.reset();
        OwnServer<Server>::TearDown();
    }

    // Kills the server and waits until the engine has seen it go.
    void crash() {
        this->server_->kill();
        ASSERT_TRUE(pumpUntil([&] { return !engine_->isRunning(); }));
        pumpFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(engine_->isRunning()) << "no server to restart on";
    }

    // Plays clicks until one is heard on the sink.
    void expectHeard() {
        const auto monitor = Server::monitor();
        ASSERT_TRUE(monitor->recording());
        const std::uint64_t asked = HostClock::nowNanos();
        EXPECT_TRUE(monitor->heardOnceLinked([&] { return click(*engine_); }))
            << monitor->around(asked);
    }

    std::unique_ptr<PulseDevices> devices_;
    std::unique_ptr<SoundEngine> engine_;
};
TYPED_TEST_SUITE_P(SoundEngineContract);

TYPED_TEST_P(SoundEngineContract, AVoiceIsHeardOnTheSinkAndItsLatencyIsCounted) {
    const auto monitor = TypeParam::monitor();
    ASSERT_TRUE(monitor->recording());
    Latency::reset();
    const std::uint64_t asked = HostClock::nowNanos();
    EXPECT_TRUE(monitor->heardOnceLinked([&] { return click(*this->engine_); }))
        << monitor->around(asked);
    EXPECT_GE(Latency::count(), 1);
    EXPECT_GT(Latency::lastMillis(), 0.0);
    ASSERT_TRUE(this->devices_->sync(2000));
    EXPECT_TRUE(OutputDevice::latencyMillis(*this->devices_, this->engine_->output().buffer()));
    EXPECT_TRUE(OutputDevice::bufferFrames(*this->devices_, this->engine_->output().buffer()));
}

TYPED_TEST_P(SoundEngineContract, TheEnginePlaysAgainAfterTheServerRestarts) {
    this->crash();
    EXPECT_FALSE(this->engine_->ensureRunning());
    ASSERT_TRUE(this->server_->start());
    ASSERT_TRUE(this->engine_->ensureRunning());
    this->expectHeard();
}

TYPED_TEST_P(SoundEngineContract, VoicesQueuedBeforeTheRebuildNeverReadTheFreedBank) {
    this->crash();
    for (int i = 0; i < 5; ++i) {
        click(*this->engine_);
    }
    this->engine_->setBank(clickBank());
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    this->engine_->tick();
    ASSERT_EQ(this->engine_->retired().size(), 0u)
        << "the bank the queued voices point into is gone";

    ASSERT_TRUE(this->server_->start());
    ASSERT_TRUE(this->engine_->ensureRunning());
    EXPECT_EQ(this->engine_->core().keysStarted(), 0) << "a queued voice played on the new stream";
    this->expectHeard();
}

TYPED_TEST_P(SoundEngineContract, TheEnginePlaysAgainWhenItsDeviceComesBack) {
    ASSERT_EQ(run("pactl unload-module module-null-sink"), 0);
    if (TypeParam::dropsStreamsWithTheirSink) {
        ASSERT_TRUE(pumpUntil([&] { return !this->engine_->isRunning(); }));
    } else {
        pumpFor(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(run(std::string("pactl load-module module-null-sink ") + outSink), 0);
    ASSERT_TRUE(this->engine_->ensureRunning());
    this->expectHeard();
}

REGISTER_TYPED_TEST_SUITE_P(SoundEngineContract, AVoiceIsHeardOnTheSinkAndItsLatencyIsCounted,
                            TheEnginePlaysAgainAfterTheServerRestarts,
                            VoicesQueuedBeforeTheRebuildNeverReadTheFreedBank,
                            TheEnginePlaysAgainWhenItsDeviceComesBack);

} // namespace tessul::test
