// The microphone on a PulseAudio server: one record stream from the default source,
// in that source's own rate, channel count and channel map (so the server neither
// resamples nor mixes), as 32-bit float in 2048-frame fragments. It runs on a
// context and threaded main loop of its own, never the playback one, made on the
// first use; a lost server is reached again by the next format().
#pragma once

#include "app/platform/AudioInput.h"
#include "platform/pulse/PulseLoop.h"

#include <memory>
#include <string>

namespace tessul {

class PulseInput final : public AudioInput {
public:
    static constexpr std::uint32_t fragmentFrames = 2048;
    // The longest wait of format() and of start().
    static constexpr int limitMs = 2000;

    explicit PulseInput(std::string appName = "Tessul");
    ~PulseInput() override;
    PulseInput(const PulseInput&) = delete;
    PulseInput& operator=(const PulseInput&) = delete;

    std::optional<InputFormat> format() override;
    bool start(Capture capture) override;
    void stop() override;

    // The fragment size that the server granted the running stream, in frames; 0
    // while there is none.
    std::uint32_t grantedFragmentFrames();

private:
    bool connectedLocked(int limit);
    // Waits for an operation (up to `limit`); one that has not finished by then is
    // cancelled, so that its callback never runs after the wait.
    bool finishLocked(pa_operation* op, int limit);
    void closeLocked();

    static void onSource(pa_context* context, const pa_source_info* info, int eol, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onOperation(pa_operation* op, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);

    std::string appName_;
    std::unique_ptr<PulseLoop> loop_;
    // Under the loop's lock: the source that format() found, and the stream.
    bool found_ = false;
    std::string sourceName_;
    pa_sample_spec spec_{};
    pa_channel_map map_{};
    pa_stream* stream_ = nullptr;
    Capture capture_;
};

} // namespace tessul
