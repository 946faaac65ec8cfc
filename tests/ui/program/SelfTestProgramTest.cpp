// The program's self-test, for real: `tessul --selftest` on a private X server and the
// private PulseAudio daemon, with no tray. Its lines must report the six packs, the
// four stray keys taken, a writable folder, the phrase's fifteen voices and, at ten
// seconds, the keys typed with xdotool after the audio line; and the program must run
// on afterwards.
#include "PulseTesting.h"
#include "support/DBusSession.h"
#include "support/QtApp.h"
#include "support/RequirePrograms.h"
#include "support/TempFolder.h"
#include "support/TessulProcess.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessul {
namespace {

using namespace std::chrono_literals;

class SelfTestProgramTest : public test::SharedPulse {
protected:
    // The self-test's lines in `output`, without their prefix.
    static std::vector<std::string> lines(const std::string& output) {
        std::vector<std::string> out;
        const std::string prefix = "Tessul selftest: ";
        for (std::size_t at = output.find(prefix); at != std::string::npos;
             at = output.find(prefix, at)) {
            at += prefix.size();
            out.push_back(output.substr(at, output.find('\n', at) - at));
        }
        return out;
    }

    // Waits up to `limit` for `count` lines.
    std::vector<std::string> waitForLines(test::TessulProcess& tessul, std::size_t count,
                                          std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (lines(tessul.output()).size() < count &&
               std::chrono::steady_clock::now() < deadline && tessul.running()) {
            test::pumpFor(50ms);
        }
        return lines(tessul.output());
    }

    test::TempFolder home_;
};

bool has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

TEST_F(SelfTestProgramTest, logsEveryCheckInOrderAndTheProgramRunsOn) {
    TESSUL_REQUIRE_PROGRAMS("Xvfb", "xdotool");
    if (test::evdevReadable()) {
        GTEST_SKIP() << "a keyboard under /dev/input is readable, so Tessul hears it and not "
                        "the test's X server";
    }
    test::ensureQtApp(); // before the process, whose output comes in through the loop
    test::XvfbServer xvfb;
    const auto display = xvfb.start();
    ASSERT_TRUE(display) << "Xvfb did not start";
    test::TessulProcess tessul(TESSUL_PROGRAM, {"--selftest"},
                               test::programEnvironment(home_.path(), *display, {}));
    ASSERT_TRUE(tessul.start());

    // The audio line comes 2.8 s after the first five. Keys typed after it count in the
    // tap line at 10 s, and in no phrase.
    ASSERT_EQ(waitForLines(tessul, 6, 60s).size(), 6u) << tessul.output();
    const std::string keys = "a s d f g";
    ASSERT_EQ(std::system(("DISPLAY=" + *display + " xdotool key --delay 150 " + keys).c_str()), 0);
    const auto all = waitForLines(tessul, 7, 20s);
    ASSERT_EQ(all.size(), 7u) << tessul.output();

    EXPECT_TRUE(has(all[0], "packs=6 ")) << all[0];
    EXPECT_EQ(all[1], "unreadable data: none");
    EXPECT_TRUE(has(all[2], "full render ") && has(all[2], " ms, pools=")) << all[2];
    EXPECT_TRUE(
        has(all[3], "quiet keys took 4 of 4 (0 means the keys reached a control), focus on "))
        << all[3];
    EXPECT_TRUE(has(all[4], "sandboxed=no ")) << all[4];
    EXPECT_TRUE(has(all[4], " writable=yes ")) << all[4];
    EXPECT_TRUE(has(all[4], " tap=listening ")) << all[4];
    EXPECT_TRUE(has(all[5], "frames rendered=")) << all[5];
    EXPECT_TRUE(has(all[5], " keys started=15 (phrase has 15)")) << all[5];
    EXPECT_EQ(all[6], "keys heard through the tap=5");

    test::pumpFor(500ms);
    EXPECT_TRUE(tessul.running()) << "the self-test ended the program: " << tessul.output();
}

} // namespace
} // namespace tessul
