/*
 * Checks what the application learns about sound devices from a real PulseAudio server. The tests
 * change the server from outside, with pactl, a parec process or by starting and stopping a
 * daemon, and then read the result through OutputDevice and InputDevice, which answer from a
 * PulseDevices object. Such changes reach that object with a delay, so each test syncs or polls
 * before it judges. The last test runs a daemon of its own, because it needs a time without any
 * server.
 */
#include "PulseTesting.h"

#include "app/InputDevice.h"
#include "app/OutputDevice.h"
#include "platform/pulse/PulseDevices.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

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

TEST_F(SharedPulse, TheDefaultSourceIsInUseWhileSomethingRecordsIt) {
    PulseDevices devices;
    // Without this, the false of the next line could also mean that nothing can be told.
    ASSERT_TRUE(InputDevice::canCheck(devices));
    EXPECT_FALSE(InputDevice::inUse(devices));

    pid_t parec = -1;
    char exe[] = "parec";
    char dev[] = "--device=out.monitor";
    char out[] = "--file-format=wav";
    char* argv[] = {exe, dev, out, nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // parec writes the recording to its standard output, which would otherwise end up in the
    // test's own.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&parec, exe, &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);

    // An EXPECT, not an ASSERT, so that parec is ended and reaped even when this fails.
    EXPECT_TRUE(eventually([&] { return InputDevice::inUse(devices); }));
    kill(parec, SIGTERM);
    waitpid(parec, nullptr, 0);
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
