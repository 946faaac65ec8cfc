// The host clock of key events, audio buffers and latency: CLOCK_MONOTONIC in
// nanoseconds, which evdev and the audio thread share and which no clock step moves.
#pragma once

#include <cstdint>
#include <ctime>

namespace tessul::HostClock {

inline std::uint64_t nowNanos() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000ull +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

} // namespace tessul::HostClock
