/*
 * Checks the answers drawn from the facts about the default devices: whether the output is
 * Bluetooth or headphones, how late it sounds, how much it buffers, and whether the input is in
 * use. Each test edits one FakeDeviceFacts in place and asks the static functions again, so a
 * later expectation rests on the edits before it.
 */
#include "app/OutputDevice.h"
#include "app/InputDevice.h"

#include "FakeAudioOutput.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using test::FakeDeviceFacts;

TEST(OutputDeviceTest, BluetoothAndHeadphonesFollowTheSinksBusFormFactorAndPort) {
    struct Case {
        const char* what;
        const char* bus;
        const char* formFactor;
        bool headphonePort;
        bool bluetooth;
        bool headphones;
    };
    const Case cases[] = {
        {"built-in speakers", "pci", "internal", false, false, false},
        {"wired headphones in the jack", "pci", "internal", true, false, true},
        {"a USB headset", "usb", "", false, false, true},
        {"Bluetooth earphones", "bluetooth", "", false, true, true},
        {"a headset by form factor", "", "headset", false, false, true},
        {"headphones by form factor", "", "headphone", false, false, true},
        {"an HDMI screen", "pci", "tv", false, false, false},
    };
    FakeDeviceFacts devices;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole sink is replaced on each pass, so no fact of one case carries over into the
        // next.
        devices.sink = SinkFacts{"sink", c.bus, c.formFactor, c.headphonePort, 48000, 0};
        EXPECT_EQ(OutputDevice::isBluetooth(devices), c.bluetooth);
        EXPECT_EQ(OutputDevice::isHeadphones(devices), c.headphones);
    }
    devices.sink.reset();
    EXPECT_FALSE(OutputDevice::isBluetooth(devices));
    EXPECT_FALSE(OutputDevice::isHeadphones(devices));
}

TEST(OutputDeviceTest, LatencyIsTheSinksDelayPlusWhatOurStreamKeepsQueued) {
    FakeDeviceFacts devices;
    devices.sink->latencyMicros = 2000;
    const StreamBuffer stream{256, 128};
    // 2000 µs are 2 ms, and the 256 queued frames add 256 / 48 = 5.33 ms at 48 kHz, about 7.33 ms
    // together. The 128 takes no part in the delay; it is what bufferFrames returns.
    EXPECT_NEAR(*OutputDevice::latencyMillis(devices, stream), 2.0 + 256.0 / 48.0, 1e-9);
    EXPECT_NEAR(*OutputDevice::latencyMillis(devices, std::nullopt), 2.0, 1e-9);
    EXPECT_EQ(OutputDevice::bufferFrames(devices, stream), 128u);

    // Without a rate the queued frames cannot be turned into time, so the whole latency is unknown
    // although the sink's own delay is still set.
    devices.sink->rate = 0;
    EXPECT_FALSE(OutputDevice::latencyMillis(devices, stream)) << "an unknown rate";
    EXPECT_EQ(OutputDevice::bufferFrames(devices, stream), 128u) << "the buffer is still known";

    devices.sink.reset();
    EXPECT_FALSE(OutputDevice::latencyMillis(devices, stream));
    EXPECT_FALSE(OutputDevice::bufferFrames(devices, stream));
}

TEST(InputDeviceTest, InUseOnlyWhileTheDefaultSourceRuns) {
    FakeDeviceFacts devices;
    EXPECT_FALSE(InputDevice::inUse(devices)) << "no default source";
    EXPECT_FALSE(InputDevice::canCheck(devices));
    devices.source = SourceFacts{"mic", false};
    EXPECT_FALSE(InputDevice::inUse(devices));
    EXPECT_TRUE(InputDevice::canCheck(devices));
    devices.source->running = true;
    EXPECT_TRUE(InputDevice::inUse(devices));
}

} // namespace
} // namespace tessul
