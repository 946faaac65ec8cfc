// The sound engine's output on a PulseAudio server: one 48 kHz float stereo playback
// stream on its own threaded main loop, whose callbacks are the audio thread. Its
// buffer is long enough to ride out a stall of the machine, and its latency does not
// follow from it: a new voice starts in audio the server already holds, a margin
// after the frame being played. The output renders that stretch again from there
// with the voice in it and writes it over what was queued, at its exact place. A
// lost server or stream is rebuilt by the next start.
#pragma once

#include "app/platform/AudioOutput.h"
#include "platform/pulse/PulseLoop.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessul {

struct PulseOutputSettings {
    // The length the server keeps queued, and the least it asks for at a time. The
    // server gives the sink about half of what is queued less two requests, and the
    // sink reads that far ahead: a larger request keeps the sink's read-ahead short
    // while the queue stays long.
    std::uint32_t bufferFrames = 1024;
    std::uint32_t requestFrames = 256;
    // How far after the sink's read index, as the server has just told it, a new
    // voice starts in queued audio: the time the rewritten audio takes to reach the
    // server, while the sink may read on. At 48 frames one voice in six lost its
    // first frames on a private daemon's null sink, at 64 a few under load, at 80
    // none. Absent: voices start after everything queued, as a plain stream's would.
    std::optional<std::uint32_t> marginFrames = 80;
};

class PulseOutput final : public AudioOutput {
public:
    using Settings = PulseOutputSettings;

    explicit PulseOutput(std::string appName = "Tessul", Settings settings = {});
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    void setRenderer(AudioRenderer* renderer) override { renderer_ = renderer; }
    void setOnLost(std::function<void()> onLost) override { onLost_ = std::move(onLost); }
    // Builds the stream corked.
    bool prepare() override;
    bool start() override;
    void pause() override;
    bool isRunning() const override;
    std::optional<StreamBuffer> buffer() const override;
    std::uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    // Wakes the audio thread, which starts the voice in the queued audio.
    void voicesQueued() noexcept override;
    bool rewinds() const noexcept override { return settings_.marginFrames.has_value(); }

    const Settings& settings() const { return settings_; }
    // Voices started in audio already queued, since the output was made.
    std::uint64_t rewrites() const { return rewrites_.load(std::memory_order_relaxed); }

private:
    bool usableLocked() const;
    bool buildLocked();
    void dropStreamLocked();
    void lostLocked();

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    // Audio thread: no allocation, no lock (beyond the loop's own, held by the caller).
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self) noexcept;
    static void onWake(pa_mainloop_api* api, pa_io_event* event, int fd, pa_io_event_flags_t flags,
                       void* self) noexcept;
    static void onTiming(pa_stream* stream, int success, void* self) noexcept;
    void fill(pa_stream* stream, std::size_t bytes) noexcept;
    // Renders `frames` frames into the stream's own memory and writes them at the
    // write index, or first seeks to `absoluteFrame`; the first is heard at `heard`.
    // Returns the frames written: fewer when the stream gives no more memory.
    std::uint64_t write(std::uint64_t frames, std::uint64_t heard,
                        std::optional<std::uint64_t> absoluteFrame) noexcept;
    // Starts the queued voices a margin after the frame being played.
    void rewriteLocked() noexcept;

    std::string appName_;
    Settings settings_;
    AudioRenderer* renderer_ = nullptr;
    std::function<void()> onLost_;
    std::unique_ptr<PulseLoop> loop_;
    pa_stream* stream_ = nullptr;
    std::optional<StreamBuffer> granted_;
    bool built_ = false; // a stream was built and not dropped since
    // Written by whoever starts and pauses the output, read by any thread.
    std::atomic<bool> running_{false};
    std::atomic<bool> lost_{false}; // set on the loop's thread
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<std::uint64_t> rewrites_{0};
    // Voices wait: set by voicesQueued(), taken by the audio thread.
    std::atomic<bool> waiting_{false};
    int wakeFd_ = -1;
    pa_io_event* wakeEvent_ = nullptr;
    bool timingAsked_ = false;        // audio thread: a timing update is on its way
    std::uint64_t written_ = 0;       // audio thread: frames written, the stream's write index
    std::vector<float> left_, right_; // one chunk each, made before any stream exists
};

} // namespace tessul
