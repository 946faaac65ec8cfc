#include "PulseTesting.h"

#include "app/InputDevice.h"
#include "app/OutputDevice.h"
#include "platform/pulse/PulseDevices.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>

// POSIX leaves this declaration to the program; passing it on gives parec the environment of this
// process.
extern char** environ;

namespace tessul {
namespace {

using test::eventually;
using test::PulseDaemon;
using test::run;
using test::SharedPulse;

TEST_F(SharedPulse, OutputFactsFollowTheDefaultSink) {
    struct Case {
        const char* sink;
        bool bluetooth;
        bool headphones;
    };
    // A Bluetooth sink counts as headphones as well, while the headphone form factor alone does
    // not make a sink Bluetooth.
    const Case cases[] = {{"out", false, false}, {"phones", false, true}, {"bt", true, true}};
    PulseDevices devices;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sink);
        ASSERT_EQ(run(std::string("pactl set-default-sink ") + c.sink), 0);
        // Another process made the change, so the sync has to succeed before the facts are read.
        ASSERT_TRUE(devices.sync(2000));
        ASSERT_TRUE(devices.defaultSink());
        EXPECT_EQ(devices.defaultSink()->name, c.sink);
        EXPECT_EQ(OutputDevice::isBluetooth(devices), c.bluetooth);
        EXPECT_EQ(OutputDevice::isHeadphones(devices), c.headphones);
        EXPECT_EQ(devices.defaultSink()->rate, 48000u);
        EXPECT_TRUE(OutputDevice::latencyMillis(devices, std::nullopt));
        EXPECT_FALSE(OutputDevice::bufferFrames(devices, std::nullopt)) << "no stream, no buffer";
    }
}

TEST_F(SharedPulse, AChangeOfDefaultSinkArrivesWithoutAsking) {
    PulseDevices devices;
    ASSERT_TRUE(devices.defaultSink());
    ASSERT_EQ(run("pactl set-default-sink bt"), 0);
    // No sync here: polling passes only if the change reaches the object by itself. SetUp made
    // "out" the default, which is not Bluetooth.
    EXPECT_TRUE(eventually([&] { return OutputDevice::isBluetooth(devices); }));
}

// Records `device` with parec until the test ends it.
class Parec {
public:
    explicit Parec(const std::string& device) {
        std::string dev = "--device=" + device;
        char exe[] = "parec";
        char format[] = "--file-format=wav";
        char* argv[] = {exe, dev.data(), format, nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, exe, &files, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&files);
    }
    ~Parec() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Parec(const Parec&) = delete;
    Parec& operator=(const Parec&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// The index of the one recording that a client makes (the virtual sources' own
// recordings have none), once there is one.
std::optional<int> theRecording() {
    std::optional<int> index;
    test::eventually([&] {
        FILE* list = popen("pactl list short source-outputs", "r");
        if (list == nullptr) {
            return false;
        }
        char line[512];
        while (std::fgets(line, sizeof line, list) != nullptr) {
            int found = -1;
            int source = -1;
            char client[64] = "";
            if (std::sscanf(line, "%d %d %63s", &found, &source, client) == 3 &&
                std::string(client) != "-") {
                index = found;
            }
        }
        pclose(list);
        return index.has_value();
    });
    return index;
}

TEST_F(SharedPulse, OnlyARecordingOfAMicrophoneCountsAsInUse) {
    struct Case {
        const char* defaultSource;
        const char* recorded;
        bool inUse;
    };
    const Case cases[] = {
        {"mic", "mic", true},
        {"mic48.in", "mic48.in", true},
        // A machine without a microphone: its default source is the output's monitor.
        {"out.monitor", "out.monitor", false},
        {"mic", "out.monitor", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.defaultSource) + " recording " + c.recorded);
        ASSERT_EQ(run(std::string("pactl set-default-source ") + c.defaultSource), 0);
        PulseDevices devices("Tessul", 2000);
        ASSERT_TRUE(InputDevice::canCheck(devices));
        EXPECT_FALSE(InputDevice::inUse(devices));
        {
            Parec parec(c.recorded);
            ASSERT_TRUE(parec.started());
            ASSERT_TRUE(theRecording());
            ASSERT_TRUE(eventually([&] {
                return devices.sync(2000) && devices.defaultSource() &&
                       devices.defaultSource()->running ==
                           (std::string(c.recorded) == c.defaultSource);
            }));
            EXPECT_EQ(InputDevice::inUse(devices), c.inUse);
        }
        EXPECT_TRUE(eventually([&] { return !InputDevice::inUse(devices); }));
    }
}

TEST_F(SharedPulse, ARecordingThatMovesToTheMicrophoneCountsAndOneThatLeavesItNot) {
    ASSERT_EQ(run("pactl set-default-source mic"), 0);
    PulseDevices devices("Tessul", 2000);
    Parec parec("out.monitor");
    ASSERT_TRUE(parec.started());
    const auto recording = theRecording();
    ASSERT_TRUE(recording);
    ASSERT_TRUE(devices.sync(2000));
    EXPECT_FALSE(InputDevice::inUse(devices));

    const std::string move = "pactl move-source-output " + std::to_string(*recording) + " ";
    ASSERT_EQ(run(move + "mic"), 0);
    EXPECT_TRUE(eventually([&] { return InputDevice::inUse(devices); }));
    ASSERT_EQ(run(move + "out.monitor"), 0);
    EXPECT_TRUE(eventually([&] { return !InputDevice::inUse(devices); }));
}

TEST(PulseDevicesWithoutServer, HaveNoDevicesAndFindTheServerWhenItComes) {
    TESSUL_REQUIRE_PULSE();
    char dir[] = "/tmp/tessul-pulse-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    PulseDaemon daemon(dir);
    daemon.useInThisProcess();

    // Made while no server runs, and kept: the same object must find the daemon started below and
    // notice when it stops.
    PulseDevices devices("Tessul", 200);
    EXPECT_FALSE(devices.defaultSink());
    EXPECT_FALSE(InputDevice::canCheck(devices));
    EXPECT_FALSE(OutputDevice::isHeadphones(devices));
    EXPECT_FALSE(OutputDevice::latencyMillis(devices, std::nullopt));

    ASSERT_TRUE(daemon.start({"sink_name=late rate=48000 format=float32le channels=2"}));
    EXPECT_TRUE(eventually([&] { return devices.defaultSink().has_value(); }, 5000));
    daemon.stop();
    EXPECT_TRUE(eventually([&] { return !devices.defaultSink().has_value(); }));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace
} // namespace tessul
