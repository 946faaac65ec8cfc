// Bare reference streams for the latency benchmark: each plays silence and, when
// asked, a click as early as its server lets a plain client put one, so that our
// engine's figures can be read beside what the same server gives anyone.
#pragma once

#include "PipeWireStereoStream.h"
#include "app/platform/AudioOutput.h"

#include <pipewire/pipewire.h>
#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace tessul::bench {

// A click of 5 ms that falls from 0.5 to 0.25, so that a click whose first frames
// were lost shows by its first level.
inline constexpr std::uint32_t clickFrames = 240;
inline constexpr float clickLevel = 0.5f;
inline float clickAt(std::uint32_t frame) {
    return clickLevel * (1.0f - 0.5f * static_cast<float>(frame) / clickFrames);
}

// A PulseAudio stream with the given buffer that writes the click at the server's
// read index, over whatever it had queued.
class PulseClickStream {
public:
    PulseClickStream(const std::string& sink, StreamBuffer buffer);
    ~PulseClickStream();
    PulseClickStream(const PulseClickStream&) = delete;
    PulseClickStream& operator=(const PulseClickStream&) = delete;

    bool ready() const { return ready_; }
    void click();
    std::uint64_t underruns() const { return underruns_.load(); }

private:
    static void onState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ready_ = false;
    std::atomic<std::uint64_t> underruns_{0};
};

// A native PipeWire stream at a 128-frame quantum that plays the click from the next
// cycle on. It counts an underrun when a cycle comes later than the last one lasted,
// as the engine's PipeWire output does.
class PipeWireClickStream {
public:
    explicit PipeWireClickStream(const std::string& sink);
    ~PipeWireClickStream();
    PipeWireClickStream(const PipeWireClickStream&) = delete;
    PipeWireClickStream& operator=(const PipeWireClickStream&) = delete;

    bool ready() const { return stream_.connected(); }
    void click() { asked_.store(true); }
    std::uint64_t underruns() const { return underruns_.load(); }

private:
    static void onProcess(void* self) noexcept;

    std::atomic<bool> asked_{false};
    std::uint32_t left_ = 0; // click frames still to play
    std::uint64_t lastTicks_ = 0;
    std::uint64_t lastSpan_ = 0;
    bool fresh_ = true;
    std::atomic<std::uint64_t> underruns_{0};
    test::PipeWireStereoStream stream_;
};

} // namespace tessul::bench
