// The whole program core for real: the model on the PulseAudio backends of the
// private daemon and the X11 key tap and hot key of a private X server, with the
// factory packs of the build. Keys typed with xdotool must come out of the sink, and
// the hot key must silence them and remember it.
#include "PulseTesting.h"

#include "MonitorRecorder.h"
#include "app/AppModel.h"
#include "app/SoundEngine.h"
#include "core/Latency.h"
#include "platform/PlatformServices.h"
#include "platform/SessionOutput.h"
#include "platform/VirtualKeySource.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSessionState.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseOutput.h"
#include "platform/x11/X11HotKeySource.h"
#include "platform/x11/X11KeySource.h"
#include "support/QtApp.h"
#include "support/RequirePrograms.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

#include <QProcess>
#include <QSettings>

#include <cstdlib>

namespace tessul {
namespace {

using test::MonitorRecorder;
using test::SharedPulse;

// Loud enough to be a keystroke, far above the silence of a null sink.
constexpr float strokeLevel = 0.005f;
constexpr std::uint64_t millis = 1'000'000;

class AppModelEndToEnd : public test::SharedPulse {
protected:
    void SetUp() override {
        SharedPulse::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::ensureQtApp();
        // The default source stays the output's own monitor, as on a machine without
        // a microphone, and the tests record it: recording desktop audio is no call.
        TESSUL_REQUIRE_PROGRAMS("Xvfb", "xdotool");
        const auto display = xvfb_.start();
        ASSERT_TRUE(display) << "Xvfb did not start";
        display_ = *display;

        AppServices services;
        services.keySources.push_back(
            std::make_unique<VirtualKeySource>(std::make_unique<X11KeySource>(display_)));
        services.hotKeys = std::make_unique<X11HotKeySource>(display_);
        services.devices = std::make_unique<PulseDevices>();
        services.output = std::make_unique<PulseOutput>();
        services.input = std::make_unique<NullInput>();
        services.session = std::make_unique<NullSessionState>();
        services.settingsFile = settingsFile();
        model_ = std::make_unique<AppModel>(std::move(services));
        model_->start();
        ASSERT_TRUE(test::pumpUntil([&] { return !model_->renderPending(); },
                                    std::chrono::milliseconds(30000)));
    }

    void TearDown() override {
        model_.reset();
        xvfb_.stop();
    }

    QString settingsFile() const {
        return QString::fromStdString((home_.dataHome() / "settings.ini").string());
    }

    // Runs xdotool on the private display while the main loop takes the keys as they
    // come; true when it succeeded.
    bool xdotool(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(display_));
        process.setProcessEnvironment(env);
        process.start("xdotool", arguments);
        if (!process.waitForStarted()) {
            return false;
        }
        test::pumpUntil([&] { return process.state() == QProcess::NotRunning; },
                        std::chrono::milliseconds(20000));
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    static void pump(std::chrono::milliseconds span) { test::pumpFor(span); }

    test::TempHome home_;
    test::ScopedEnv packs_{"TESSUL_PACKS", TESSUL_PACKS_DIR};
    test::XvfbServer xvfb_;
    std::string display_;
    std::unique_ptr<AppModel> model_;
};

TEST_F(AppModelEndToEnd, typedKeysAreHeardAndTheHotKeySilencesThemForGood) {
    ASSERT_EQ(model_->tapState(), TapState::listening);
    ASSERT_TRUE(model_->hotKeyRegistered());
    ASSERT_EQ(model_->board().id, "deep");
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    pump(std::chrono::milliseconds(300));
    Latency::reset();

    // When each key-down reached the model.
    std::vector<std::uint64_t> downs;
    QObject::connect(&model_->activity(), &TypingActivity::lastCodeChanged,
                     [&] { downs.push_back(HostClock::nowNanos()); });
    // About 300 ms from one press to the next: xdotool spends half its delay on each.
    ASSERT_TRUE(xdotool({"type", "--delay", "600", "hello world"}));
    pump(std::chrono::milliseconds(800));
    ASSERT_EQ(downs.size(), 11u);
    for (std::size_t i = 0; i < downs.size(); ++i) {
        // Its stroke starts in one of the next few buffers, well before the next key.
        const auto heard = monitor.firstAbove(strokeLevel, downs[i] - 20 * millis);
        ASSERT_TRUE(heard) << "key " << i << ": " << monitor.around(downs[i]);
        EXPECT_LT(*heard, downs[i] + 100 * millis)
            << "key " << i << ": " << monitor.around(downs[i]);
    }
    EXPECT_EQ(Latency::count(), 11);
    model_->refreshDiagnostics();
    EXPECT_EQ(model_->measured().diagnostics().keys, 11);

    ASSERT_TRUE(xdotool({"key", "alt+super+k"}));
    ASSERT_TRUE(test::pumpUntil([&] { return !model_->soundsOn(); }));
    EXPECT_EQ(model_->silence(), Silence::off);
    pump(std::chrono::milliseconds(600)); // the chord's own keys fade out
    const std::uint64_t silenced = HostClock::nowNanos();
    ASSERT_TRUE(xdotool({"type", "--delay", "100", "quiet"}));
    pump(std::chrono::milliseconds(800));
    EXPECT_LT(monitor.peakSince(silenced), strokeLevel) << monitor.around(silenced);

    pump(std::chrono::milliseconds(50)); // the setting reaches the file
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value("hearMyself").toString(),
              "false");
}

TEST_F(SharedPulse, theProductionServicesPlayOnTheServerThatAnswers) {
    test::ensureQtApp();
    test::TempHome home;
    const test::ScopedEnv packs("TESSUL_PACKS", TESSUL_PACKS_DIR);
    AppServices services = PlatformServices::make();
    const auto* session = dynamic_cast<const SessionOutput*>(services.output.get());
    ASSERT_NE(session, nullptr);
    services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
    AppModel model(std::move(services));
    model.start();
    ASSERT_TRUE(
        test::pumpUntil([&] { return !model.renderPending(); }, std::chrono::milliseconds(30000)));
    EXPECT_TRUE(model.sound().bank());
    EXPECT_TRUE(model.sound().ensureRunning());
    EXPECT_TRUE(test::pumpUntil([&] { return model.sound().isRunning(); }));
    EXPECT_NE(dynamic_cast<const PulseOutput*>(session->current()), nullptr)
        << "a PulseAudio daemon answers, and no PipeWire";
}

} // namespace
} // namespace tessul
