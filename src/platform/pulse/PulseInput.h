// The microphone on a PulseAudio server: one record stream from the default source,
// in that source's own rate, channel count and channel map (so the server neither
// resamples nor mixes), as 32-bit float in 2048-frame fragments. It runs on a
// context and threaded main loop of its own, never the playback one. The context is
// kept connected in the background and follows the default source, so that the
// main thread reads its format and starts a recording without waiting; a lost or
// silent server is reached again after a while.
#pragma once

#include "app/platform/AudioInput.h"
#include "platform/pulse/PulseLoop.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tessul {

class PulseInput final : public AudioInput {
public:
    static constexpr std::uint32_t fragmentFrames = 2048;

    explicit PulseInput(std::string appName = "Tessul");
    ~PulseInput() override;
    PulseInput(const PulseInput&) = delete;
    PulseInput& operator=(const PulseInput&) = delete;

    std::optional<InputFormat> format() override;
    bool start(Capture capture) override;
    void stop() override;

    // Blocks until the server has told the default source as it is now (tests, and
    // callers that just changed it themselves). False after limitMs.
    bool sync(int limitMs);

    // The fragment size that the server granted the running stream, in frames; 0
    // while there is none.
    std::uint32_t grantedFragmentFrames();

private:
    bool readyLocked() const;
    void connectLocked();
    // Asks for the default source, or for another look once the running one ends;
    // returns the number of the look whose answer covers this request.
    std::uint64_t queryLocked();
    void closeLocked();

    static void onContextState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                        void* self);
    static void onSource(pa_context* context, const pa_source_info* info, int eol, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);

    std::string appName_;
    std::unique_ptr<PulseLoop> loop_;
    // Under the loop's lock: the default source as last told, and the stream.
    bool asking_ = false, again_ = false;
    std::uint64_t looksStarted_ = 0, looksDone_ = 0;
    bool found_ = false;
    std::string sourceName_;
    pa_sample_spec spec_{};
    pa_channel_map map_{};
    bool pendingFound_ = false; // the look under way
    std::string pendingName_;
    pa_sample_spec pendingSpec_{};
    pa_channel_map pendingMap_{};
    pa_stream* stream_ = nullptr;
    Capture capture_;
};

} // namespace tessul
