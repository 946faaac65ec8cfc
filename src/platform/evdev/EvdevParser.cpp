/*
 * Passes key changes straight on while the stream is whole, and keeps its own picture of the held
 * keys. When the kernel reports lost records, it waits for the end of the broken frame and then
 * emits the difference between that picture and the kernel's.
 */
#include "platform/evdev/EvdevParser.h"

#include "app/platform/HostClock.h"

#include <utility>

namespace tessul {

namespace {

constexpr int released = 0;
constexpr int pressed = 1;

std::uint64_t stampNanos(const input_event& record) {
    if (record.input_event_sec < 0 || record.input_event_usec < 0) {
        return 0;
    }
    // 2 s and 500 µs make 2000500000 ns.
    return static_cast<std::uint64_t>(record.input_event_sec) * HostClock::nanosPerSecond +
           static_cast<std::uint64_t>(record.input_event_usec) * 1000ull;
}

} // namespace

EvdevParser::EvdevParser(StateReader reader) : reader_(std::move(reader)) {}

void EvdevParser::feed(const input_event& record, std::uint64_t now, const KeySource::Sink& out) {
    if (record.type == EV_SYN) {
        if (record.code == SYN_DROPPED) {
            dropped_ = true;
        } else if (record.code == SYN_REPORT && dropped_) {
            dropped_ = false;
            resync(now, out);
        }
        return;
    }
    // Until the closing SYN_REPORT, keys belong to a frame with gaps and are skipped; resync makes
    // up for them.
    if (dropped_ || record.type != EV_KEY || record.code >= KEY_CNT) {
        return;
    }
    if (record.value != pressed && record.value != released) {
        return; // 2 is an auto-repeat
    }
    const bool down = record.value == pressed;
    held_.set(record.code, down);
    out(RawKeyEvent{record.code, down, HostClock::plausible(stampNanos(record), now)});
}

void EvdevParser::resync(std::uint64_t now, const KeySource::Sink& out) {
    KeyState kernel;
    // Without the kernel's state the old picture stays, and later records are handled as usual.
    if (!reader_ || !reader_(kernel)) {
        return;
    }
    // With A held before and only B now, both bits differ: A's release is sent, then B's press,
    // both timed `now` because their own stamps were lost.
    const KeyState changed = held_ ^ kernel;
    // Releases first, so that no chord seems held that no longer is.
    for (const bool down : {false, true}) {
        for (std::size_t code = 0; code < changed.size(); ++code) {
            if (changed.test(code) && kernel.test(code) == down) {
                out(RawKeyEvent{static_cast<int>(code), down, now});
            }
        }
    }
    held_ = kernel;
}

} // namespace tessul
