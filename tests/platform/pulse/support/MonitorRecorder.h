// Records a sink's monitor on a libpulse context of its own and stamps every frame
// with the host time at which the sink played it, so that tests and the latency
// benchmark can find a voice in the output and say when it was heard.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessul::test {

class MonitorRecorder {
public:
    // Records `source` ("out.monitor") as 48 kHz float stereo with small fragments.
    explicit MonitorRecorder(const std::string& source);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool recording() const;
    // The host time of the first frame at or after `since` whose louder channel
    // exceeds `threshold`.
    std::optional<std::uint64_t> firstAbove(float threshold, std::uint64_t since) const;
    // The loudest frame at or after `since`.
    float peakSince(std::uint64_t since) const;
    // Waits (10 s at most) for a frame above half of a 0.5 burst, heard at `since`
    // or later. The frames' times come from the record stream's latency, an estimate
    // that a loaded machine can put some milliseconds early, so frames up to 20 ms
    // before `since` count too.
    bool heardAfter(std::uint64_t since) const;
    // What the recording holds around `since`, for a failure message.
    std::string around(std::uint64_t since) const;
    // The host time of the newest frame recorded so far (0 before the first).
    std::uint64_t newest() const;

private:
    struct Chunk {
        std::uint64_t firstNanos = 0;
        std::vector<float> peaks; // per frame, the louder of the two channels
    };
    static void onState(pa_stream* stream, void* self);
    static void onContext(pa_context* context, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ready_ = false;
    std::atomic<std::uint64_t> latencyMicros_{~0ull};
    mutable std::mutex mutex_;
    std::vector<Chunk> chunks_;
};

} // namespace tessul::test
