// The sound engine's output as the session offers it, set up off the main thread: a
// worker finds the session's sound server, makes the output made for it and builds,
// starts and pauses its stream, so that a server that is slow or does not answer
// holds up neither start-up nor a key. Voices queued meanwhile wait in the sampler's
// queue for the stream. With no server, those go, and the next start looks for one
// again.
#pragma once

#include "app/platform/AudioOutput.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tessul {

class SessionOutput final : public AudioOutput {
public:
    // Runs on the worker: the output for the session's server, or null without one.
    using Make = std::function<std::unique_ptr<AudioOutput>()>;

    explicit SessionOutput(Make make);
    // Waits for the worker to finish what it is doing.
    ~SessionOutput() override;
    SessionOutput(const SessionOutput&) = delete;
    SessionOutput& operator=(const SessionOutput&) = delete;

    void setRenderer(AudioRenderer* renderer) override { renderer_ = renderer; }
    void setOnLost(std::function<void()> onLost) override { onLost_ = std::move(onLost); }
    // Ask the worker and return at once. start() is true while the stream is on its
    // way, false once the last try found no server or no stream (it tries again).
    bool prepare() override;
    bool start() override;
    void pause() override;
    bool isRunning() const override;
    std::optional<StreamBuffer> buffer() const override;
    std::uint64_t underruns() const override;
    void voicesQueued() noexcept override;
    // False until the output exists; the engine asks again before each new stream.
    bool rewinds() const noexcept override;

    // Whether the worker is building or starting a stream now.
    bool busy() const { return busy_.load(); }
    // The output made for the session's server; null until the worker has made it.
    const AudioOutput* current() const { return output_.load(); }

private:
    enum class Want { nothing, prepared, running, paused };
    void ask(Want want);
    void run();
    // Worker: makes the output when there is none yet; false when there is no server.
    bool ensureOutput();

    Make make_;
    AudioRenderer* renderer_ = nullptr;
    std::function<void()> onLost_;
    std::unique_ptr<AudioOutput> owned_;        // worker, then the destructor
    std::atomic<AudioOutput*> output_{nullptr}; // set once by the worker
    std::atomic<bool> failed_{false};           // the last try had no stream
    std::atomic<bool> busy_{false};

    std::mutex mutex_; // guards the three below
    std::condition_variable wake_;
    Want want_ = Want::nothing;
    bool asked_ = false;
    bool quit_ = false;
    std::thread worker_; // last: it starts once everything above exists
};

} // namespace tessul
