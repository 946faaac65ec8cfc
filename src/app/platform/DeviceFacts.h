// What the sound server says about the default output and input devices, kept
// current in the background so that the main thread reads it without waiting.
// OutputDevice and InputDevice turn these facts into the answers the model needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessul {

// The default sink.
struct SinkFacts {
    std::string name;
    std::string bus;                 // the "device.bus" property: "bluetooth", "usb", "pci", ...
    std::string formFactor;          // the "device.form_factor" property
    bool headphonePort = false;      // the active port is a headphone or headset port
    std::uint32_t rate = 0;          // Hz
    std::uint64_t latencyMicros = 0; // what the sink adds after our stream's buffer
    bool operator==(const SinkFacts&) const = default;
};

// The default source.
struct SourceFacts {
    std::string name;
    bool running = false; // some process records from it
    bool monitor = false; // it is the monitor of a sink, not an input
    bool operator==(const SourceFacts&) const = default;
};

class DeviceFacts {
public:
    virtual ~DeviceFacts() = default;
    // Absent when there is no server or no such default device. Never blocks.
    virtual std::optional<SinkFacts> defaultSink() const = 0;
    virtual std::optional<SourceFacts> defaultSource() const = 0;
    // Whether a sound server answers now. Never blocks.
    virtual bool serverAnswers() const { return true; }
};

} // namespace tessul
