// One Tessul per session, for real, on a private X server: the first start owns the
// session's name, on a private session bus (with the test tray on it) or, without a
// bus, the socket in its own runtime folder. A second start hands its request over and
// ends with status 0: no files brings the first one in front (its panel by the tray
// icon, or its main window), a board file is imported there and shown in the Studio.
// (The program bounds the second's wait for an answer below a second; the test only
// needs it to end, which it never did, on a machine as loaded as it may be.) The
// self-test refuses to run beside an instance; the snapshot tool never meets one. And
// SIGTERM, as at log-out, quits with status 0 after saving a setting changed just
// before.
#include "PulseTesting.h"
#include "core/Board.h"
#include "core/BoardFile.h"
#include "support/DBusSession.h"
#include "support/QtApp.h"
#include "support/RequirePrograms.h"
#include "support/StatusNotifierHost.h"
#include "support/TempFolder.h"
#include "support/TessulProcess.h"
#include "support/Xdotool.h"
#include "support/XvfbServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>

namespace tessul {
namespace {

using namespace std::chrono_literals;

class NoSamples final : public SampleSource {
public:
    std::shared_ptr<const std::vector<float>> samples(const std::string&) const override {
        return nullptr;
    }
};

enum class Meeting { bus, runtimeFolder };

class SingleInstanceProgramTest : public test::SharedPulse,
                                  public ::testing::WithParamInterface<Meeting> {
protected:
    void SetUp() override {
        SharedPulse::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        TESSUL_REQUIRE_PROGRAMS("Xvfb", "xdotool", "dbus-daemon");
        test::ensureQtApp();
        const auto display = xvfb_.start();
        ASSERT_TRUE(display) << "Xvfb did not start";
        display_ = *display;
    }

    // The windows shown on the X server whose title matches `pattern`.
    int windows(const QString& pattern) const {
        const auto found = test::xdotool(display_, {"search", "--onlyvisible", "--name", pattern});
        return found ? static_cast<int>(found->count('\n')) : 0;
    }

    bool windowsBecome(const QString& pattern, int count) const {
        return test::pumpUntil([&] { return windows(pattern) == count; }, 20s);
    }

    QProcessEnvironment environment(const char* home, const std::string& bus) const {
        return test::programEnvironment(home_.path() / home, display_, bus);
    }

    // Whether someone is this session's Tessul, as a second start would find it.
    bool owned(const std::string& bus, const char* home) const {
        if (!bus.empty()) {
            QDBusConnection probe =
                QDBusConnection::connectToBus(QString::fromStdString(bus), "tessul-test-probe");
            const bool registered =
                probe.interface()->isServiceRegistered("org.tessul.Tessul").value();
            QDBusConnection::disconnectFromBus("tessul-test-probe");
            return registered;
        }
        return std::filesystem::exists(home_.path() / home / "runtime" / "tessul.socket");
    }

    // A board file with no sounds, named `name`.
    std::filesystem::path boardFile(const std::string& name) const {
        const Board board("handed", name, "", "#8E8E93", BuildParts(), {}, {});
        const auto file = home_.path() / (name + ".tessul");
        std::ofstream(file) << BoardFile::encode(board, {}, NoSamples());
        return file;
    }

    test::TempFolder home_;
    test::XvfbServer xvfb_;
    std::string display_;
};

TEST_P(SingleInstanceProgramTest, ASecondStartHandsItsRequestToTheFirstAndEnds) {
    test::DBusSession session;
    test::StatusNotifierHost tray;
    std::string bus;
    if (GetParam() == Meeting::bus) {
        const auto address = session.start();
        ASSERT_TRUE(address) << "dbus-daemon did not start";
        bus = *address;
        // With a tray the first start shows no window.
        ASSERT_TRUE(tray.start(QString::fromStdString(bus)));
    }
    const bool hasTray = GetParam() == Meeting::bus;
    test::TessulProcess first(TESSUL_PROGRAM, {}, environment("first", bus));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(test::pumpUntil([&] { return owned(bus, "first") || !first.running(); }, 20s));
    ASSERT_TRUE(first.running()) << first.output();
    ASSERT_TRUE(windowsBecome("^Tessul$", hasTray ? 0 : 1)) << first.output();

    // Started again with nothing: the first one in front, its panel or its main window
    // (both titled Tessul), and still one of them.
    {
        test::TessulProcess second(TESSUL_PROGRAM, {}, environment("first", bus));
        ASSERT_TRUE(second.start());
        EXPECT_EQ(second.exitWithin(10s), 0) << second.output();
    }
    EXPECT_TRUE(windowsBecome("^Tessul$", 1)) << first.output();
    if (hasTray) {
        EXPECT_EQ(tray.items().size(), 1u);
    }

    // With a board file: imported by the first and shown in its Studio, which is named
    // after the current board.
    const auto file = boardFile("Handed Over");
    {
        test::TessulProcess second(TESSUL_PROGRAM, {QString::fromStdString(file.string())},
                                   environment("first", bus));
        ASSERT_TRUE(second.start());
        EXPECT_EQ(second.exitWithin(10s), 0) << second.output();
    }
    EXPECT_TRUE(windowsBecome("^Handed Over", 1)) << first.output();

    // The self-test wants the session to itself.
    {
        test::TessulProcess selfTest(TESSUL_PROGRAM, {"--selftest"}, environment("first", bus));
        ASSERT_TRUE(selfTest.start());
        EXPECT_EQ(selfTest.exitWithin(5s), 1) << selfTest.output();
        EXPECT_NE(
            selfTest.output().find("Tessul is already running: quit it to run the self-test."),
            std::string::npos)
            << selfTest.output();
    }
    // The snapshot tool draws in its own process and quits, beside the instance.
    {
        const auto pictures = home_.path() / "pictures";
        test::TessulProcess snapshot(TESSUL_PROGRAM,
                                     {"--snapshot", QString::fromStdString(pictures.string())},
                                     environment("first", bus));
        ASSERT_TRUE(snapshot.start());
        EXPECT_EQ(snapshot.exitWithin(30s), 0) << snapshot.output();
        EXPECT_TRUE(std::filesystem::exists(pictures / "menu-light.png"));
    }
    EXPECT_TRUE(first.running()) << first.output();
    EXPECT_TRUE(owned(bus, "first"));
}

INSTANTIATE_TEST_SUITE_P(Meetings, SingleInstanceProgramTest,
                         ::testing::Values(Meeting::bus, Meeting::runtimeFolder),
                         [](const ::testing::TestParamInfo<Meeting>& meeting) {
                             return meeting.param == Meeting::bus ? "OnTheSessionBus"
                                                                  : "InTheRuntimeFolder";
                         });

class QuitProgramTest : public test::SharedPulse {
protected:
    test::TempFolder home_;
};

TEST_F(QuitProgramTest, SigtermJustAfterAChangedSettingQuitsWithStatusZeroAndKeepsIt) {
    TESSUL_REQUIRE_PROGRAMS("Xvfb", "xdotool", "dbus-daemon");
    if (test::evdevReadable()) {
        GTEST_SKIP() << "a keyboard under /dev/input is readable: the hot key is spotted there, "
                        "not on the test's X server";
    }
    test::ensureQtApp();
    test::XvfbServer xvfb;
    test::DBusSession bus;
    const auto display = xvfb.start();
    const auto address = bus.start();
    ASSERT_TRUE(display && address) << "Xvfb or dbus-daemon did not start";
    const QProcessEnvironment env = test::programEnvironment(home_.path(), *display, *address);
    test::TessulProcess tessul(TESSUL_PROGRAM, {}, env);
    ASSERT_TRUE(tessul.start());
    // Without a tray the main window opens once the start is done, the hot key with it.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return test::xdotool(*display, {"search", "--onlyvisible", "--name", "^Tessul$"})
                .has_value();
        },
        20s))
        << tessul.output();
    // Alt+Super+K turns sounds off, which is saved as "hearMyself".
    ASSERT_TRUE(test::xdotool(*display, {"key", "alt+super+k"}));
    ::kill(static_cast<pid_t>(tessul.pid()), SIGTERM);
    EXPECT_EQ(tessul.exitWithin(10s), 0) << tessul.output();

    const QString settings = env.value("XDG_CONFIG_HOME") + "/Tessul/Tessul.conf";
    EXPECT_FALSE(QSettings(settings, QSettings::IniFormat).value("hearMyself", true).toBool())
        << tessul.output();
}

} // namespace
} // namespace tessul
