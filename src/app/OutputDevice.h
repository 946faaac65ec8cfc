// Facts about the default output that decide the earphone stage, the idle limit of
// the sound engine and the diagnostics. Each call reads the facts the server last
// reported; none waits for the server.
#pragma once

#include "app/platform/AudioOutput.h"
#include "app/platform/DeviceFacts.h"

#include <cstdint>
#include <optional>

namespace tessul::OutputDevice {

// The default sink's bus is "bluetooth".
bool isBluetooth(const DeviceFacts& devices);
// Bluetooth or USB, a headphone or headset form factor, or a headphone port in use.
bool isHeadphones(const DeviceFacts& devices);
// What the sink adds plus what our stream keeps queued, in ms; absent without a
// default sink or when its rate is unknown.
std::optional<double> latencyMillis(const DeviceFacts& devices, std::optional<StreamBuffer> stream);
// The size of the buffers the server asks our stream for; absent without a default
// sink or without a stream.
std::optional<std::uint32_t> bufferFrames(const DeviceFacts& devices,
                                          std::optional<StreamBuffer> stream);

} // namespace tessul::OutputDevice
