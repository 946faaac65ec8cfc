// The playback side of the sound server as the sound engine needs it: one 48 kHz
// float stereo stream that pulls every buffer from an AudioRenderer on the server's
// own audio thread, can be paused, and is rebuilt when the server or device is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tessul {

// What fills the output. Implemented by the sound engine.
class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;

    // Fills `frames` frames of both channels; nowNanos is the host-clock time at which
    // the first frame will be heard, or 0 when unknown. The output never asks for more
    // than AudioOutput::chunkFrames at once.
    // Audio thread: no allocation, no lock.
    virtual void render(std::uint32_t frames, float* left, float* right,
                        std::uint64_t nowNanos) noexcept = 0;

    // A new stream is about to pull its first buffer: forget everything queued or
    // playing for the old one. Called on the control thread while no render runs.
    virtual void restart() noexcept = 0;

    // For outputs that can replace audio the server already holds, so that a new
    // voice starts in it rather than after it. Audio thread, between renders.
    // How many frames back from the next one render() can start again; 0: none.
    virtual std::uint32_t rewindLimit() const noexcept { return 0; }
    // Makes the next render() start `frames` frames back (at most rewindLimit()) and
    // render what it rendered before, except that the voices queued since start at
    // that frame. False, and nothing changes, when it cannot.
    virtual bool rewind(std::uint32_t frames) noexcept {
        (void)frames;
        return false;
    }
};

// What the server granted our stream, in frames at 48 kHz.
struct StreamBuffer {
    std::uint32_t targetFrames = 0;  // the length the server keeps queued
    std::uint32_t requestFrames = 0; // the size of the buffers it asks for
    bool operator==(const StreamBuffer&) const = default;
};

class AudioOutput {
public:
    static constexpr std::uint32_t sampleRate = 48000;
    static constexpr std::uint32_t chunkFrames = 128;

    virtual ~AudioOutput() = default;

    // Set once, before the first start; the renderer outlives the output's streams.
    virtual void setRenderer(AudioRenderer* renderer) = 0;

    // Called on the server's thread when a running stream is lost (the server went
    // away, the device vanished). The output has stopped; start() rebuilds it.
    virtual void setOnLost(std::function<void()> onLost) = 0;

    // Builds the stream without starting it, so that the first start is quick.
    // False when no stream can be had; start() tries again.
    virtual bool prepare() = 0;
    // Makes the stream play, building it (and its connection) first when there is
    // none or the old one was lost. False when no stream can be had.
    virtual bool start() = 0;
    // Stops pulling buffers; the stream is kept for the next start.
    virtual void pause() = 0;
    virtual bool isRunning() const = 0;

    // What the server granted the current stream; absent while there is none.
    virtual std::optional<StreamBuffer> buffer() const = 0;
    // Buffers the server found empty since the output was made.
    virtual std::uint64_t underruns() const = 0;

    // A voice was queued for the renderer. Main thread; no lock, no wait: an output
    // that can start the voice in audio the server already holds does so at once.
    virtual void voicesQueued() noexcept {}

    // False for an output that never asks its renderer to rewind: the renderer then
    // keeps nothing to render again with. Fixed for the output's life.
    virtual bool rewinds() const noexcept { return true; }
};

} // namespace tessul
