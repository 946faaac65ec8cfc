/*
 * Passes each request through two slots: pending_ belongs to the main thread and waits for the
 * debounce timer, then fire moves it to queued_, which mutex_ shares with the worker. The finished
 * bank returns through the event loop to deliver, which drops it if a newer render call has raised
 * generation_ meanwhile.
 */
#include "app/RenderService.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace tessul {

RenderService::RenderService(QObject* parent) : QObject(parent) {
    debounce_.setSingleShot(true);
    connect(&debounce_, &QTimer::timeout, this, &RenderService::fire);
    worker_ = std::thread([this] { work(); });
    pthread_setname_np(worker_.native_handle(), "tessul.render");
}

RenderService::~RenderService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A waiting request is discarded, but a running build is not interrupted, so join lasts
        // until it ends.
        queued_.reset();
    }
    wake_.notify_all();
    worker_.join();
}

void RenderService::render(Board board, const SampleSource& library, double delay, Done done) {
    debounce_.stop();
    const std::uint64_t number = ++generation_;
    pending_ = Request{std::move(board), &library, std::move(done), number};
    // Rounds to the nearest millisecond, so 0.0126 s gives 13; a negative delay counts as zero.
    debounce_.start(static_cast<int>(std::max(0.0, delay) * 1000.0 + 0.5));
}

void RenderService::fire() {
    if (!pending_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A request still waiting behind the running build is stale already.
        queued_ = std::move(pending_);
    }
    // A moved-from optional still holds a value, so it has to be emptied explicitly.
    pending_.reset();
    wake_.notify_one();
}

void RenderService::work() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || queued_.has_value(); });
            if (stopping_) {
                return;
            }
            request = std::move(*queued_);
            queued_.reset();
        }
        const auto start = std::chrono::steady_clock::now();
        // The callable posted below may be copied, which a unique_ptr forbids; the shared_ptr
        // around it makes that possible.
        auto bank =
            std::make_shared<std::unique_ptr<VoiceBank>>(build(request.board, *request.library));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QMetaObject::invokeMethod(
            this,
            [this, number = request.number, bank, seconds, done = std::move(request.done)] {
                deliver(number, bank, seconds, done);
            },
            Qt::QueuedConnection);
    }
}

void RenderService::deliver(std::uint64_t number, std::shared_ptr<std::unique_ptr<VoiceBank>> bank,
                            double seconds, Done done) {
    if (number == generation_ && done) {
        done(std::move(*bank), seconds);
    }
}

} // namespace tessul
