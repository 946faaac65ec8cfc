// The tessul program itself, as a user starts it: on an X server with the private
// PulseAudio daemon and no tray, it opens its main window and typing with xdotool is
// heard on the sink's monitor; and the snapshot switch, with its folder and without.
#include "MonitorRecorder.h"
#include "PulseTesting.h"
#include "app/platform/HostClock.h"
#include "support/DBusSession.h"
#include "support/QtApp.h"
#include "support/RequirePrograms.h"
#include "support/TempFolder.h"
#include "support/TessulProcess.h"
#include "support/Xdotool.h"
#include "support/XvfbServer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tessul {
namespace {

using namespace std::chrono_literals;

// A keystroke, far above the silence of a null sink.
constexpr float strokeLevel = 0.005f;

class TessulProgramTest : public test::SharedPulse {
protected:
    void SetUp() override {
        SharedPulse::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::ensureQtApp();
        // Recording the sink's monitor must not look like a call on the default source.
        ASSERT_EQ(test::run("pactl set-default-source phones.monitor"), 0);
    }

    test::TempFolder home_;
};

TEST_F(TessulProgramTest, WithoutATrayItOpensTheMainWindowAndTypingIsHeard) {
    TESSUL_REQUIRE_PROGRAMS("Xvfb", "xdotool", "dbus-daemon");
    if (test::evdevReadable()) {
        GTEST_SKIP() << "a keyboard under /dev/input is readable, so Tessul hears it and not "
                        "the test's X server";
    }
    test::XvfbServer xvfb;
    test::DBusSession bus; // a session bus with no tray on it
    const auto display = xvfb.start();
    const auto address = bus.start();
    ASSERT_TRUE(display && address) << "Xvfb or dbus-daemon did not start";
    test::MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());

    test::TessulProcess tessul(TESSUL_PROGRAM, {},
                               test::programEnvironment(home_.path(), *display, *address));
    ASSERT_TRUE(tessul.start());
    bool opened = false;
    for (int i = 0; i < 100 && !opened && tessul.running(); ++i) {
        opened =
            test::xdotool(*display, {"search", "--onlyvisible", "--name", "^Tessul$"}).has_value();
        if (!opened) {
            std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_TRUE(opened) << "no main window; the program said: " << tessul.output();

    // The first voice bank is rendered in the background: keys sound once it is in.
    std::optional<std::uint64_t> heard;
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    while (!heard && std::chrono::steady_clock::now() < deadline && tessul.running()) {
        const std::uint64_t typed = HostClock::nowNanos();
        ASSERT_TRUE(test::xdotool(*display, {"type", "--delay", "120", "hey"}));
        std::this_thread::sleep_for(400ms);
        heard = monitor.firstAbove(strokeLevel, typed);
    }
    ASSERT_TRUE(heard) << "no key was heard; the program said: " << tessul.output();
    EXPECT_TRUE(tessul.running()) << tessul.output();
}

TEST_F(TessulProgramTest, TheSnapshotSwitchWritesThePanelAndExitsOrAsksForItsFolder) {
    // With its folder: both pictures, then an exit with status 0.
    const auto folder = home_.path() / "pictures" / "new";
    {
        test::TessulProcess tessul(TESSUL_PROGRAM, {"--snapshot", QString::fromStdString(folder)},
                                   test::programEnvironment(home_.path() / "a", {}, {}));
        ASSERT_TRUE(tessul.start());
        ASSERT_EQ(tessul.exitWithin(20s), 0) << tessul.output();
        EXPECT_NE(tessul.output().find("Tessul snapshot: saved to " + folder.string()),
                  std::string::npos)
            << tessul.output();
        for (const char* name : {"menu-light.png", "menu-dark.png"}) {
            EXPECT_FALSE(QImage(QString::fromStdString((folder / name).string())).isNull()) << name;
        }
    }
    // As the last argument it has no folder: a mistake on the command line.
    test::TessulProcess tessul(TESSUL_PROGRAM, {"--snapshot"},
                               test::programEnvironment(home_.path() / "b", {}, {}));
    ASSERT_TRUE(tessul.start());
    EXPECT_EQ(tessul.exitWithin(4s), 2) << tessul.output();
    EXPECT_NE(tessul.output().find("Missing value after '--snapshot'"), std::string::npos)
        << tessul.output();
}

} // namespace
} // namespace tessul
