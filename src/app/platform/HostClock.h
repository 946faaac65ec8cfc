// The host clock of key events, audio buffers and latency: CLOCK_MONOTONIC in
// nanoseconds, which evdev and the audio thread share and which no clock step moves.
#pragma once

#include <cstdint>
#include <ctime>

namespace tessul::HostClock {

inline constexpr std::uint64_t nanosPerSecond = 1'000'000'000ull;

inline std::uint64_t nowNanos() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * nanosPerSecond +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// An event's own time is kept only when it lies within the last second of `now`; a
// missing (0), future or older stamp is taken to be `now`.
inline std::uint64_t plausible(std::uint64_t stamp, std::uint64_t now) noexcept {
    if (stamp != 0 && stamp <= now && now - stamp < nanosPerSecond) {
        return stamp;
    }
    return now;
}

// The X server stamps events with the low 32 bits of its CLOCK_MONOTONIC milliseconds,
// which wrap every 49.7 days; the age is taken modulo 2^32, so a stamp from just
// before a wrap still reads as recent.
inline std::uint64_t fromServerMillis(std::uint32_t serverMillis, std::uint64_t now) noexcept {
    const std::uint64_t nowMillis = now / 1'000'000ull;
    const std::uint32_t age = static_cast<std::uint32_t>(nowMillis) - serverMillis;
    if (age >= 1000 || age > nowMillis) {
        return now;
    }
    return plausible((nowMillis - age) * 1'000'000ull, now);
}

} // namespace tessul::HostClock
