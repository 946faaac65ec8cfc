// What a recorder of a sink's monitor heard: every frame with the host time at which
// the sink played it, so that tests and the latency benchmark can find a voice in
// the output, say when it was heard and compare its waveform. The memory is taken
// up front and frames are published lock-free, so that a recorder on a real-time
// thread can append without allocating or locking; a full recording keeps its
// first frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessul::test {

class MonitorRecording {
public:
    virtual ~MonitorRecording() = default;
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    virtual bool recording() const = 0;

    // The host time of the first frame at or after `since` whose louder channel
    // exceeds `threshold`.
    std::optional<std::uint64_t> firstAbove(float threshold, std::uint64_t since) const;
    // The loudest frame at or after `since`.
    float peakSince(std::uint64_t since) const;
    // Waits (10 s at most) for a frame above half of a 0.5 burst, heard at `since`
    // or later. Frame times are estimates that a loaded machine can put some
    // milliseconds early, so frames up to 20 ms before `since` count too.
    bool heardAfter(std::uint64_t since) const;
    // Plays with `play` (which gives the moment it played) until a play is heard, 10 s
    // at most: a session manager links a new stream to its sink a little after the
    // stream starts, and what plays before that goes nowhere. Returns the moment of
    // the play that was heard.
    std::optional<std::uint64_t> heardOnceLinked(const std::function<std::uint64_t()>& play) const;
    // The left channel of `frames` frames from the first frame heard at or after
    // `since`; shorter when the recording holds fewer.
    std::vector<float> leftFrom(std::uint64_t since, std::size_t frames) const;
    // What the recording holds around `since`, for a failure message.
    std::string around(std::uint64_t since) const;
    // The host time just after the newest frame recorded so far (0 before the first).
    std::uint64_t newest() const;

protected:
    explicit MonitorRecording(double capacitySeconds = 90);

    // The recorder's thread only: `frames` interleaved stereo frames, the first
    // played at `firstNanos`. No allocation, no lock.
    void append(std::uint64_t firstNanos, const float* interleaved, std::size_t frames) noexcept;
    // More about the recorder's state for around().
    virtual std::string state() const { return {}; }

private:
    struct Chunk {
        std::uint64_t firstNanos = 0;
        std::size_t firstFrame = 0;
        std::size_t frames = 0;
    };
    // The published chunks, in time order.
    std::size_t chunkCount() const { return chunkCount_.load(std::memory_order_acquire); }
    template <typename Visit> void eachFrameSince(std::uint64_t since, Visit visit) const;

    std::vector<float> samples_; // interleaved stereo
    std::vector<Chunk> chunks_;
    std::size_t framesUsed_ = 0; // recorder's thread
    std::atomic<std::size_t> chunkCount_{0};
};

} // namespace tessul::test
