// The sound engine's output on a PipeWire server: one 48 kHz float stereo pw_stream
// that asks the graph for a 128-frame quantum, so that a voice is heard within about
// one quantum of its key. Its process callback runs on the client's real-time data
// thread, which is the audio thread. A lost server is rebuilt by the next start; a
// sink that goes is the session manager's to replace, and it links the stream to the
// next sink or to the one that comes back. PulseAudio clients of PipeWire are held at 256 frames or
// more; this output is the reason PipeWire sessions do not use the PulseAudio one.
#pragma once

#include "app/platform/AudioOutput.h"

#include <pipewire/pipewire.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace tessul {

class PipeWireOutput final : public AudioOutput {
public:
    // The quantum the stream asks for, in frames at 48 kHz.
    static constexpr std::uint32_t quantumFrames = 128;

    explicit PipeWireOutput(std::string appName = "Tessul");
    ~PipeWireOutput() override;
    PipeWireOutput(const PipeWireOutput&) = delete;
    PipeWireOutput& operator=(const PipeWireOutput&) = delete;

    void setRenderer(AudioRenderer* renderer) override { renderer_ = renderer; }
    void setOnLost(std::function<void()> onLost) override { onLost_ = std::move(onLost); }
    // Builds the stream inactive.
    bool prepare() override;
    bool start() override;
    void pause() override;
    bool isRunning() const override;
    std::optional<StreamBuffer> buffer() const override;
    std::uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }
    // The graph holds no queue beyond the cycle being made.
    bool rewinds() const noexcept override { return false; }

private:
    class Lock;

    bool usableLocked() const;
    bool connectLocked();
    bool buildLocked();
    void dropStreamLocked();
    void disconnectLocked();
    void lostLocked();
    // Waits on the loop's signal until done() holds or limitMs have passed.
    template <typename Done> bool waitUntilLocked(Done done, int limitMs);

    static void onCoreError(void* self, std::uint32_t id, int seq, int res, const char* message);
    static void onCoreDone(void* self, std::uint32_t id, int seq);
    static void onStreamState(void* self, pw_stream_state old, pw_stream_state state,
                              const char* error);
    // Audio thread: no allocation, no lock.
    static void onProcess(void* self) noexcept;
    void process() noexcept;

    std::string appName_;
    AudioRenderer* renderer_ = nullptr;
    std::function<void()> onLost_;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    spa_hook coreListener_{};
    spa_hook streamListener_{};
    pw_core_events coreEvents_{};
    pw_stream_events streamEvents_{};
    int syncSeq_ = -1; // loop thread
    bool synced_ = false;
    bool built_ = false; // a stream was built and not dropped since
    // Written by whoever starts and pauses the output, read by any thread.
    std::atomic<bool> running_{false};
    std::atomic<bool> lost_{false}; // set on the loop's thread
    std::atomic<std::uint64_t> underruns_{0};
    // Audio thread, and reset by start() while no buffer is pulled.
    std::atomic<bool> fresh_{true};
    std::uint64_t lastTicks_ = 0;
    std::uint64_t lastSpanNanos_ = 0; // how long the last buffer plays
    std::atomic<std::uint32_t> quantum_{quantumFrames};
    std::vector<float> left_, right_; // one chunk each, made before any stream exists
};

} // namespace tessul
