// The sound engine's output on a PulseAudio server: one 48 kHz float stereo playback
// stream on its own threaded main loop, whose write callback is the audio thread.
// Small buffers keep key-to-sound latency low; a lost server or stream is rebuilt by
// the next start.
#pragma once

#include "app/platform/AudioOutput.h"
#include "platform/pulse/PulseLoop.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tessul {

class PulseOutput final : public AudioOutput {
public:
    // What the stream asks for, in frames: the server asks for at least
    // requestFrames at a time and keeps targetFrames queued.
    static constexpr std::uint32_t requestFrames = 128;
    static constexpr std::uint32_t targetFrames = 256;

    explicit PulseOutput(std::string appName = "Tessul");
    ~PulseOutput() override;

    void setRenderer(AudioRenderer* renderer) override { renderer_ = renderer; }
    void setOnLost(std::function<void()> onLost) override { onLost_ = std::move(onLost); }
    // Builds the stream corked.
    bool prepare() override;
    bool start() override;
    void pause() override;
    bool isRunning() const override;
    std::optional<StreamBuffer> buffer() const override;
    std::uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }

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
    void fill(pa_stream* stream, std::size_t bytes) noexcept;

    std::string appName_;
    AudioRenderer* renderer_ = nullptr;
    std::function<void()> onLost_;
    std::unique_ptr<PulseLoop> loop_;
    pa_stream* stream_ = nullptr;
    std::optional<StreamBuffer> granted_;
    bool built_ = false;            // a stream was built and not dropped since
    bool running_ = false;          // main thread
    std::atomic<bool> lost_{false}; // set on the loop's thread
    std::atomic<std::uint64_t> underruns_{0};
    std::vector<float> left_, right_; // one chunk each, made before any stream exists
};

} // namespace tessul
