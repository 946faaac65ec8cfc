// Device facts from PulseAudio introspection on a context and main loop of their own
// (never the playback one): the default sink and source are read once connected and
// again whenever the server reports a change, and the last answer is kept for the
// main thread. A lost server is reconnected every second, and one that does not
// answer within a few seconds is given up and tried again.
#pragma once

#include "app/platform/DeviceFacts.h"
#include "platform/pulse/PulseLoop.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace tessul {

class PulseDevices final : public DeviceFacts {
public:
    // Waits up to waitMs for the first facts (tests); the application waits not at all.
    explicit PulseDevices(std::string appName = "Tessul", int waitMs = 1000);
    ~PulseDevices() override;

    std::optional<SinkFacts> defaultSink() const override;
    std::optional<SourceFacts> defaultSource() const override;
    bool serverAnswers() const override { return answers_.load(); }

    // Blocks until the server has answered every query made so far (tests, and
    // callers that just changed something themselves). False after limitMs.
    bool sync(int limitMs);

private:
    void connectLocked();
    // Starts a round of queries, or asks for another once the running one ends;
    // returns the number of the round whose end covers this request.
    std::uint64_t queryLocked();
    void answeredLocked();

    static void onContextState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                        void* self);
    static void onServer(pa_context* context, const pa_server_info* info, void* self);
    static void onSink(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void onSource(pa_context* context, const pa_source_info* info, int eol, void* self);

    std::string appName_;
    std::unique_ptr<PulseLoop> loop_;
    // Loop thread: one round of queries at a time (server, then default sink and
    // source); changes reported during a round ask for one more.
    std::uint64_t roundsStarted_ = 0, roundsDone_ = 0;
    int outstanding_ = 0;
    bool again_ = false;
    std::optional<SinkFacts> pendingSink_;
    std::optional<SourceFacts> pendingSource_;

    std::atomic<bool> answers_{false}; // the context is ready
    mutable std::mutex mutex_;         // guards the two facts below
    std::optional<SinkFacts> sink_;
    std::optional<SourceFacts> source_;
};

} // namespace tessul
