// The application's own output and device facts as the composition root makes them,
// on a server socket that takes connections and never answers, and on the private
// daemon: start-up and keys never wait for the server, sound comes once it answers,
// and a key typed while the stream is being built is heard.
#include "MonitorRecorder.h"
#include "PulseTesting.h"
#include "SilentServer.h"
#include "app/SoundEngine.h"
#include "platform/PlatformServices.h"
#include "platform/SessionOutput.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseOutput.h"
#include "support/QtApp.h"

namespace tessul {
namespace {

using test::eventually;
using test::OwnPulse;
using test::PulseDaemon;
using test::SilentServer;

TEST(SessionOutputOnASilentServer, NothingWaitsForItAndSoundComesWhenARealOneAnswers) {
    TESSUL_REQUIRE_PULSE();
    char dir[] = "/tmp/tessul-silent-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    PulseDaemon daemon(dir);
    daemon.useInThisProcess();
    auto silent = std::make_unique<SilentServer>(std::filesystem::path(dir) / "pulse" / "native");
    ASSERT_TRUE(silent->listening());

    test::BurstRenderer renderer;
    AppServices services = PlatformServices::make();
    services.output->setRenderer(&renderer);
    EXPECT_TRUE(services.output->start()) << "the stream is on its way, not waited for";
    EXPECT_FALSE(services.output->isRunning());
    EXPECT_FALSE(services.devices->serverAnswers());
    EXPECT_FALSE(services.input->format());
    EXPECT_FALSE(services.input->start([](const float*, std::size_t, std::uint32_t) {}));

    silent.reset();
    ASSERT_TRUE(daemon.start({"sink_name=out rate=48000 format=float32le channels=2"}));
    EXPECT_TRUE(eventually([&] { return services.output->start() && services.output->isRunning(); },
                           20000));
    EXPECT_TRUE(eventually([&] { return renderer.rendered() > 0; }));
    EXPECT_TRUE(eventually([&] { return services.devices->serverAnswers(); }, 10000));
    EXPECT_TRUE(eventually([&] { return services.input->format().has_value(); }, 10000));
    services = AppServices{};
    daemon.stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

TEST_F(OwnPulse, AKeyTypedWhileTheStreamIsBeingBuiltIsHeard) {
    test::ensureQtApp();
    test::MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    PulseDevices devices;
    SoundEngine engine(
        std::make_unique<SessionOutput>([] { return std::make_unique<PulseOutput>(); }), devices);
    auto bank = std::make_unique<VoiceBank>();
    bank->add("click", {std::vector<float>(480, 0.5f)});
    engine.setBank(std::move(bank));
    const std::uint64_t at = HostClock::nowNanos();
    ASSERT_TRUE(engine.ensureRunning());
    ASSERT_TRUE(engine.core().play(engine.bank()->pool("click")[0], 1, 0, 1, at, VoiceStage::none));
    EXPECT_TRUE(monitor.heardAfter(at)) << monitor.around(at);
    EXPECT_EQ(engine.core().keysStarted(), 1);
}

TEST_F(OwnPulse, TheFirstKeyHasTheVolumeSetBeforeIt) {
    test::ensureQtApp();
    test::MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    PulseDevices devices;
    SoundEngine engine(std::make_unique<PulseOutput>(), devices);
    engine.setVolume(0.04f);
    auto bank = std::make_unique<VoiceBank>();
    bank->add("click", {std::vector<float>(4800, 0.5f)});
    engine.setBank(std::move(bank));
    ASSERT_TRUE(engine.ensureRunning());
    const std::uint64_t at = HostClock::nowNanos();
    ASSERT_TRUE(engine.core().play(engine.bank()->pool("click")[0], 1, 0, 1, at, VoiceStage::none));
    ASSERT_TRUE(eventually([&] { return monitor.firstAbove(0.01f, at).has_value(); }))
        << monitor.around(at);
    test::pumpFor(std::chrono::milliseconds(200));
    EXPECT_LT(monitor.peakSince(at - 20'000'000), 0.5f * 0.04f * 1.05f) << monitor.around(at);
}

} // namespace
} // namespace tessul
