/*
 * Keeps all samples in one array sized up front and describes them by chunks, each a start time
 * and a range of frames. One thread appends: it writes samples and chunk first and raises
 * chunkCount_ last, and readers look only below that count, so neither side locks. The searches
 * walk the frames through eachFrameSince, and those that wait repeat the search until it succeeds
 * or time runs out.
 */
#include "MonitorRecording.h"

#include "Eventually.h"

#include <algorithm>
#include <cmath>

namespace tessul::test {

namespace {

constexpr std::uint64_t nanosOfFrames(std::size_t frames) {
    // Multiplying first keeps the precision: 64 frames give 1,333,333 ns, where 64 times a rounded
    // frame length would give 1,333,312.
    return frames * 1'000'000'000ull / 48000;
}

} // namespace

// The default 90 s hold 4,320,000 frames and 270,000 chunks, so fragments averaging under 16
// frames use up the chunks before the samples.
MonitorRecording::MonitorRecording(double capacitySeconds)
    : samples_(2 * static_cast<std::size_t>(capacitySeconds * 48000)),
      chunks_(static_cast<std::size_t>(capacitySeconds * 48000) / 16) {}

void MonitorRecording::append(std::uint64_t firstNanos, const float* interleaved,
                              std::size_t frames) noexcept {
    const std::size_t count = chunkCount_.load(std::memory_order_relaxed);
    // A fragment is taken whole or not at all, so a chunk never describes frames that were not
    // copied.
    if (frames == 0 || count == chunks_.size() || 2 * (framesUsed_ + frames) > samples_.size()) {
        return;
    }
    std::copy_n(interleaved, 2 * frames,
                samples_.begin() + static_cast<std::ptrdiff_t>(2 * framesUsed_));
    chunks_[count] = Chunk{firstNanos, framesUsed_, frames};
    framesUsed_ += frames;
    // Pairs with the acquire in chunkCount(): a reader that sees the new count also sees the chunk
    // and its samples.
    chunkCount_.store(count + 1, std::memory_order_release);
}

template <typename Visit>
void MonitorRecording::eachFrameSince(std::uint64_t since, Visit visit) const {
    // The end is fixed once per walk; chunks published meanwhile are left to the next call. The
    // vectors never grow, so the iterators stay valid.
    const auto end = chunks_.begin() + static_cast<std::ptrdiff_t>(chunkCount());
    // Chunks arrive in time order: skip those that end before `since`.
    auto chunk = std::partition_point(chunks_.begin(), end, [since](const Chunk& c) {
        return c.firstNanos + nanosOfFrames(c.frames) < since;
    });
    for (; chunk != end; ++chunk) {
        for (std::size_t i = 0; i < chunk->frames; ++i) {
            const std::uint64_t t = chunk->firstNanos + nanosOfFrames(i);
            // The first chunk kept may begin before `since`: with one that starts at 0 and `since`
            // at 1,000,000 ns, frames 0 to 47 are skipped and frame 48 is the first visited.
            if (t < since) {
                continue;
            }
            const float* frame = &samples_[2 * (chunk->firstFrame + i)];
            if (!visit(t, frame[0], frame[1])) {
                return;
            }
        }
    }
}

std::optional<std::uint64_t> MonitorRecording::firstAbove(float threshold,
                                                          std::uint64_t since) const {
    std::optional<std::uint64_t> found;
    eachFrameSince(since, [&](std::uint64_t t, float left, float right) {
        if (std::max(std::fabs(left), std::fabs(right)) > threshold) {
            found = t;
            return false;
        }
        return true;
    });
    return found;
}

float MonitorRecording::peakSince(std::uint64_t since) const {
    float peak = 0;
    eachFrameSince(since, [&](std::uint64_t, float left, float right) {
        peak = std::max({peak, std::fabs(left), std::fabs(right)});
        return true;
    });
    return peak;
}

bool MonitorRecording::heardAfter(std::uint64_t since) const {
    constexpr std::uint64_t slack = 20'000'000;
    // The times are unsigned, so a moment within the first 20 ms is clamped to 0 instead of
    // wrapping round to a huge one.
    const std::uint64_t from = since > slack ? since - slack : 0;
    return eventually([&] { return firstAbove(0.25f, from).has_value(); });
}

std::optional<std::uint64_t>
MonitorRecording::heardOnceLinked(const std::function<std::uint64_t()>& play) const {
    constexpr std::uint64_t slack = 20'000'000;
    // Five tries of 2 s make up the 10 s limit, and the next play comes only after the last one
    // stayed unheard for its 2 s.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::uint64_t at = play();
        const std::uint64_t from = at > slack ? at - slack : 0;
        if (eventually([&] { return firstAbove(0.25f, from).has_value(); }, 2000)) {
            return at;
        }
    }
    return std::nullopt;
}

std::vector<float> MonitorRecording::leftFrom(std::uint64_t since, std::size_t frames) const {
    std::vector<float> out;
    out.reserve(frames);
    eachFrameSince(since, [&](std::uint64_t, float left, float) {
        out.push_back(left);
        return out.size() < frames;
    });
    return out;
}

std::string MonitorRecording::around(std::uint64_t since) const {
    constexpr std::uint64_t second = 1'000'000'000;
    const std::uint64_t newestFrame = newest();
    // Converted before subtracting, so a recording that stops short of the moment shows as
    // negative milliseconds rather than a wrapped number.
    return "recorded up to " +
           std::to_string((static_cast<double>(newestFrame) - static_cast<double>(since)) / 1e6) +
           " ms after the moment; loudest frame from 1 s before it: " +
           std::to_string(peakSince(since > second ? since - second : 0)) + "; " + state();
}

std::uint64_t MonitorRecording::newest() const {
    const std::size_t count = chunkCount();
    if (count == 0) {
        return 0;
    }
    const Chunk& last = chunks_[count - 1];
    return last.firstNanos + nanosOfFrames(last.frames);
}

} // namespace tessul::test
