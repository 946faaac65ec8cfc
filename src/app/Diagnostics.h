// The figures the settings window shows live: key-to-sound latency from the audio
// thread's counters, what the output device adds, and how long the last render took.
#pragma once

#include <cstdint>
#include <optional>

namespace tessul {

struct Diagnostics {
    double keyToAppMillis = 0;                 // last key event to its voice's buffer
    double keyToAppMaxMillis = 0;              // largest since the counters were reset
    std::int64_t keys = 0;                     // times measured since the reset
    std::optional<double> deviceMillis;        // what the output adds; absent when unknown
    std::optional<std::uint32_t> deviceBuffer; // frames; absent when unknown
    bool engineRunning = false;
    double lastRenderMillis = 0; // the last voice-bank render
    bool operator==(const Diagnostics&) const = default;
};

} // namespace tessul
