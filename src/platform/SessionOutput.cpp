/*
 * Callers leave a request under the mutex and return, and one worker thread carries it out with
 * the mutex released, making the real output on first need. Results come back through atomics, so
 * prepare() and start() report how an earlier try ended. The queries and voicesQueued() go
 * straight to the output through an atomic pointer and fall back to plain defaults while it is
 * null. The renderer is read without the mutex, so it has to be set before the first request.
 */
#include "platform/SessionOutput.h"

namespace tessul {

SessionOutput::SessionOutput(Make make) : make_(std::move(make)), worker_([this] { run(); }) {}

SessionOutput::~SessionOutput() {
    {
        std::lock_guard guard(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    // The worker uses owned_ without the mutex, so it must have ended before the output is
    // destroyed.
    worker_.join();
    owned_.reset();
}

void SessionOutput::ask(Want want) {
    {
        std::lock_guard guard(mutex_);
        // A prepare never undoes a start or a pause.
        if (want == Want::prepared && want_ != Want::nothing) {
            return;
        }
        // Only the latest request is kept: a start() followed by a pause() before the worker wakes
        // carries out the pause alone.
        want_ = want;
        asked_ = true;
    }
    wake_.notify_one();
}

bool SessionOutput::prepare() {
    ask(Want::prepared);
    return !failed_.load();
}

bool SessionOutput::start() {
    if (isRunning()) {
        return true;
    }
    ask(Want::running);
    return !failed_.load();
}

void SessionOutput::pause() {
    ask(Want::paused);
}

bool SessionOutput::isRunning() const {
    const AudioOutput* output = output_.load();
    return output != nullptr && output->isRunning();
}

std::optional<StreamBuffer> SessionOutput::buffer() const {
    const AudioOutput* output = output_.load();
    return output != nullptr ? output->buffer() : std::nullopt;
}

std::uint64_t SessionOutput::underruns() const {
    const AudioOutput* output = output_.load();
    return output != nullptr ? output->underruns() : 0;
}

void SessionOutput::voicesQueued() noexcept {
    if (AudioOutput* output = output_.load()) {
        output->voicesQueued();
    }
}

bool SessionOutput::rewinds() const noexcept {
    const AudioOutput* output = output_.load();
    return output != nullptr && output->rewinds();
}

bool SessionOutput::ensureOutput() {
    if (owned_) {
        return true;
    }
    owned_ = make_();
    if (!owned_) {
        return false;
    }
    owned_->setRenderer(renderer_);
    owned_->setOnLost([this] {
        if (onLost_) {
            onLost_();
        }
    });
    // Published last, so other threads never reach an output that still lacks its renderer.
    output_.store(owned_.get());
    return true;
}

void SessionOutput::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || asked_; });
        if (quit_) {
            return;
        }
        const Want want = want_;
        // Cleared before unlocking: a request made during the work sets it again, and the next
        // wait returns at once.
        asked_ = false;
        busy_.store(true);
        lock.unlock();
        bool ok = ensureOutput();
        if (!ok && renderer_ != nullptr) {
            // No output, so nothing renders: the voices queued for a stream go, except
            // the newest, which the next try may still play.
            renderer_->restart();
        }
        if (ok) {
            switch (want) {
            case Want::nothing:
                break;
            case Want::prepared:
                ok = owned_->prepare();
                break;
            case Want::running:
                ok = owned_->isRunning() || owned_->start();
                break;
            case Want::paused:
                owned_->pause();
                break;
            }
        }
        // Stored before busy_ falls, so whoever sees busy() turn false finds this try's result.
        failed_.store(!ok);
        lock.lock();
        busy_.store(false);
    }
}

} // namespace tessul
