// Renders the played board into a voice bank in the background: requests from the
// main thread are debounced, the newest is built on one serial worker that fans the
// strokes out over every core, and only the newest request's bank comes back, on the
// main thread.
#pragma once

#include "core/Board.h"
#include "core/BoardRender.h"
#include "core/SampleSource.h"
#include "core/VoiceBank.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tessul {

class RenderService final : public QObject {
    Q_OBJECT
public:
    // The new bank and how long its build took, in seconds.
    using Done = std::function<void(std::unique_ptr<VoiceBank> bank, double seconds)>;

    // One render task of a build.
    using Job = BoardRender::Job;

    explicit RenderService(QObject* parent = nullptr);
    // Waits for a running build to stop; nothing is delivered afterwards.
    ~RenderService() override;

    // Main thread. Renders `board` after `delay` seconds unless a newer request comes
    // first; `done` runs later on the main thread, at most once, and only for the
    // newest request. The library must outlive the service.
    void render(Board board, const SampleSource& library, double delay, Done done);

    // The whole render of one board, synchronous, on the calling thread and `threads`
    // - 1 more (0: one per core).
    static std::unique_ptr<VoiceBank> build(const Board& board, const SampleSource& library,
                                            unsigned threads = 0) {
        return BoardRender::build(board, library, threads);
    }
    // The tasks of a build, in the order their pools are filled.
    static std::vector<Job> jobs(const Board& board) { return BoardRender::jobs(board); }

    std::uint64_t generation() const { return generation_; }

private:
    struct Request {
        Board board;
        const SampleSource* library = nullptr;
        Done done;
        std::uint64_t number = 0;
    };

    void fire();
    void work();
    void deliver(std::uint64_t number, std::shared_ptr<std::unique_ptr<VoiceBank>> bank,
                 double seconds, Done done);

    // Main thread.
    std::uint64_t generation_ = 0;
    std::optional<Request> pending_;
    QTimer debounce_;

    // The serial render queue: one request waiting at most, one building.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> queued_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace tessul
