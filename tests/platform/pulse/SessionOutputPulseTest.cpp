// The application's own output and device facts as the composition root makes them,
// on a server socket that takes connections and never answers, and on the private
// daemon: start-up and keys never wait for the server, sound comes once it answers,
// and a key typed while the stream is being built is heard, the first one after the
// server went or before it came too.
#include "MonitorRecorder.h"
#include "PulseTesting.h"
#include "SilentServer.h"
#include "app/AppModel.h"
#include "app/FakeKeySource.h"
#include "app/SoundEngine.h"
#include "platform/PlatformServices.h"
#include "platform/SessionOutput.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSessionState.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseOutput.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace tessul {
namespace {

using test::eventually;
using test::OwnPulse;
using test::PulseDaemon;
using test::SilentServer;

TEST(SessionOutputOnASilentServer, NothingWaitsForItAndSoundComesWhenARealOneAnswers) {
    TESSUL_REQUIRE_PULSE();
    // mkdtemp writes the folder's real name over the X characters, so the path has to be a
    // writable array and not a pointer to a literal.
    char dir[] = "/tmp/tessul-silent-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    PulseDaemon daemon(dir);
    daemon.useInThisProcess();
    auto silent = std::make_unique<SilentServer>(std::filesystem::path(dir) / "pulse" / "native");
    ASSERT_TRUE(silent->listening());

    test::BurstRenderer renderer;
    AppServices services = PlatformServices::make();
    services.output->setRenderer(&renderer);
    // True here means only that the request was taken: no server has answered, so the next line
    // finds no running stream. A start that waited would hang this test on the silent socket.
    EXPECT_TRUE(services.output->start()) << "the stream is on its way, not waited for";
    EXPECT_FALSE(services.output->isRunning());
    EXPECT_FALSE(services.devices->serverAnswers());
    EXPECT_FALSE(services.input->format());
    EXPECT_FALSE(services.input->start([](const float*, std::size_t, std::uint32_t) {}));

    // The silent server goes before the daemon starts, so that a client that tries again can reach
    // only the one that answers.
    silent.reset();
    ASSERT_TRUE(daemon.start({"sink_name=out rate=48000 format=float32le channels=2"}));
    // start() is asked again on each poll, because an attempt that met the silent server may have
    // ended in failure and a single call would not bring a new one. The && also keeps polling
    // while a start is accepted but its stream is not up yet.
    EXPECT_TRUE(eventually([&] { return services.output->start() && services.output->isRunning(); },
                           20000));
    EXPECT_TRUE(eventually([&] { return renderer.rendered() > 0; }));
    EXPECT_TRUE(eventually([&] { return services.devices->serverAnswers(); }, 10000));
    EXPECT_TRUE(eventually([&] { return services.input->format().has_value(); }, 10000));
    // Assigning empty services destroys the output, devices and input while the daemon still runs
    // and the renderer, held by raw pointer, still exists. Only then is the daemon stopped and its
    // folder removed; the error_code overload keeps a failed removal from throwing.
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
    // The moment is taken before the stream is even asked for, so building time counts as delay
    // after the key and can't push the sound outside the searched span.
    const std::uint64_t at = HostClock::nowNanos();
    ASSERT_TRUE(engine.ensureRunning());
    // Nothing waits for isRunning() between ensureRunning() and this play: the voice has to be
    // queued while the stream is still being built, which is the case under test.
    ASSERT_TRUE(engine.core().play(engine.bank()->pool("click")[0], 1, 0, 1, at, VoiceStage::none));
    EXPECT_TRUE(monitor.heardAfter(at)) << monitor.around(at);
    // Exactly one start shows that the queued voice was neither dropped nor played a second time
    // when the stream came up.
    EXPECT_EQ(engine.core().keysStarted(), 1);
}

// The model on the private daemon, keys sent by the test, settings in `home`; started,
// with its first board rendered.
std::unique_ptr<AppModel> startModel(AppServices services, test::FakeKeySource*& keys,
                                     const test::TempHome& home) {
    auto source = std::make_unique<test::FakeKeySource>();
    // The raw pointer is taken before the source moves into the services and then the model. It
    // stays usable only while the returned model lives.
    keys = source.get();
    // The platform's own key sources and hot keys are dropped, so only keys sent by the test reach
    // the model, also when the services come from PlatformServices::make().
    services.keySources.clear();
    services.keySources.push_back(std::move(source));
    services.hotKeys.reset();
    services.input = std::make_unique<NullInput>();
    services.session = std::make_unique<NullSessionState>();
    services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
    auto model = std::make_unique<AppModel>(std::move(services));
    model->start();
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns void. A
    // timeout is recorded as a failure and the model is still returned.
    EXPECT_TRUE(
        test::pumpUntil([&] { return !model->renderPending(); }, std::chrono::milliseconds(30000)));
    return model;
}

// Keys typed while no server answers, more than the sampler's queue holds; the last
// try of the output then found none.
void typeWithoutServer(AppModel& model, test::FakeKeySource& keys) {
    ASSERT_FALSE(model.devices().serverAnswers());
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(keys.send(0, true, HostClock::nowNanos()));
    }
    // Gives the typed keys time to reach the engine and set off a try of the output. Without it,
    // busy() could read false below before any try had begun.
    test::pumpFor(std::chrono::milliseconds(300));
    // The reference cast throws std::bad_cast for any other output type, so the model must have
    // been made with a SessionOutput.
    const auto& session = dynamic_cast<const SessionOutput&>(model.sound().output());
    // Once the worker is idle, no try from the serverless time is left that might happen to find
    // the daemon started next and hide a lost first key.
    ASSERT_TRUE(test::pumpUntil([&] { return !session.busy(); }));
    EXPECT_FALSE(model.sound().isRunning());
}

// The first key once the daemon answers again comes out of its sink.
void expectFirstKeyHeard(PulseDaemon& daemon, const char* sink, test::FakeKeySource& keys) {
    ASSERT_TRUE(daemon.start({sink}));
    test::MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    const std::uint64_t at = HostClock::nowNanos();
    ASSERT_TRUE(keys.send(0, true, at));
    // The threshold is far below the 0.25 of heardAfter(), since this voice comes from a rendered
    // board and not from a 0.5 burst. The search starts exactly at the key, without the 20 ms of
    // slack.
    EXPECT_TRUE(test::pumpUntil([&] { return monitor.firstAbove(0.005f, at).has_value(); },
                                std::chrono::milliseconds(3000)))
        << monitor.around(at);
}

TEST_F(OwnPulse, TheFirstKeyAfterTheServerComesBackIsHeard) {
    test::ensureQtApp();
    test::TempHome home;
    const test::ScopedEnv packs("TESSUL_PACKS", TESSUL_PACKS_DIR);
    AppServices services;
    services.devices = std::make_unique<PulseDevices>();
    services.output =
        std::make_unique<SessionOutput>([] { return std::make_unique<PulseOutput>(); });
    test::FakeKeySource* keys = nullptr;
    const auto model = startModel(std::move(services), keys, home);
    ASSERT_TRUE(keys->send(0, true, HostClock::nowNanos()));
    // A stream must really have run before the kill; otherwise this would repeat the case of a
    // server that appears only later.
    ASSERT_TRUE(test::pumpUntil([&] { return model->sound().isRunning(); }));

    daemon_->kill();
    // typeWithoutServer() asserts the lost connection at once, without waiting, so the devices
    // must have noticed it by then.
    ASSERT_TRUE(test::pumpUntil([&] { return !model->devices().serverAnswers(); }));
    typeWithoutServer(*model, *keys);
    expectFirstKeyHeard(*daemon_, sink, *keys);
}

TEST_F(OwnPulse, TheFirstKeyOnAServerThatAppearsAfterStartIsHeard) {
    test::ensureQtApp();
    test::TempHome home;
    const test::ScopedEnv packs("TESSUL_PACKS", TESSUL_PACKS_DIR);
    // Killed before the services are made, so no output of this model has ever had a stream when
    // the first key is heard.
    daemon_->kill();
    test::FakeKeySource* keys = nullptr;
    const auto model = startModel(PlatformServices::make(), keys, home);
    typeWithoutServer(*model, *keys);
    expectFirstKeyHeard(*daemon_, sink, *keys);
}

TEST_F(OwnPulse, TheFirstKeyHasTheVolumeSetBeforeIt) {
    test::ensureQtApp();
    test::MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    PulseDevices devices;
    SoundEngine engine(std::make_unique<PulseOutput>(), devices);
    engine.setVolume(0.04f);
    auto bank = std::make_unique<VoiceBank>();
    // 4800 samples last 100 ms at 48 kHz, and the 200 ms wait below lets the whole burst reach the
    // recording before its peak is judged.
    bank->add("click", {std::vector<float>(4800, 0.5f)});
    engine.setBank(std::move(bank));
    ASSERT_TRUE(engine.ensureRunning());
    const std::uint64_t at = HostClock::nowNanos();
    ASSERT_TRUE(engine.core().play(engine.bank()->pool("click")[0], 1, 0, 1, at, VoiceStage::none));
    ASSERT_TRUE(eventually([&] { return monitor.firstAbove(0.01f, at).has_value(); }))
        << monitor.around(at);
    test::pumpFor(std::chrono::milliseconds(200));
    // The burst should peak at 0.5 * 0.04 = 0.02, and 5 % of tolerance puts the limit at 0.021. A
    // start at full volume would show up as 0.5. The search begins 20 ms early because frame times
    // are estimates.
    EXPECT_LT(monitor.peakSince(at - 20'000'000), 0.5f * 0.04f * 1.05f) << monitor.around(at);
}

} // namespace
} // namespace tessul
