#include "platform/pulse/PulseLoop.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tessul {

PulseLoop::PulseLoop(const char* threadName, OnThread onThread) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        throw std::runtime_error("no PulseAudio main loop");
    }
    pa_threaded_mainloop_set_name(loop_, threadName);
    onThread_ = onThread;
    if (onThread_ != nullptr) {
        // Queued before the thread exists: the main loop's events may be made from
        // another thread only under the lock, or while no thread runs it.
        pa_threaded_mainloop_once_unlocked(
            loop_,
            [](pa_threaded_mainloop*, void* self) {
                static_cast<PulseLoop*>(self)->onThread_(gettid());
            },
            this);
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        throw std::runtime_error("the PulseAudio main loop does not start");
    }
}

PulseLoop::~PulseLoop() {
    lock();
    disconnect();
    // Stopping joins the loop's thread, which needs the lock to finish, so it must be released
    // first.
    unlock();
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

namespace {

constexpr pa_usec_t retryMicros = 1'000'000;
constexpr pa_usec_t answerMicros = 3'000'000;

} // namespace

bool PulseLoop::connect(const std::string& appName, pa_context_notify_cb_t onState, void* userdata,
                        int limitMs) {
    dropContext();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, appName.c_str());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "org.tessul.Tessul");
    context_ = pa_context_new_with_proplist(api(), appName.c_str(), props);
    pa_proplist_free(props);
    if (context_ == nullptr) {
        return false;
    }
    onState_ = onState;
    stateUserdata_ = userdata;
    pa_context_set_state_callback(context_, &PulseLoop::onContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        // Without a wait the failed context stays, so that its caller can still set
        // timers through it.
        if (limitMs != 0) {
            dropContext();
        }
        return false;
    }
    if (limitMs == 0) {
        return true;
    }
    const bool settled = waitUntil(
        [this] {
            return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
                   pa_context_get_state(context_) == PA_CONTEXT_READY;
        },
        limitMs);
    if (!settled || pa_context_get_state(context_) != PA_CONTEXT_READY) {
        dropContext();
        return false;
    }
    return true;
}

void PulseLoop::keepConnected(const std::string& appName, pa_context_notify_cb_t onState,
                              void* userdata) {
    keep_ = true;
    keptName_ = appName;
    // The attempt either fails at once or is looked at again after a while.
    retryLocked(connect(appName, onState, userdata, 0) ? answerMicros : retryMicros);
}

void PulseLoop::retryLocked(pa_usec_t after) {
    if (retry_ != nullptr) {
        api()->time_free(retry_);
        retry_ = nullptr;
    }
    // A failed context stays until the next attempt, so that it can time this one.
    if (keep_ && context_ != nullptr) {
        retry_ =
            pa_context_rttime_new(context_, pa_rtclock_now() + after, &PulseLoop::onRetry, this);
    }
}

void PulseLoop::onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                        void* self) {
    auto* loop = static_cast<PulseLoop*>(self);
    api->time_free(event);
    loop->retry_ = nullptr;
    if (loop->context_ != nullptr && pa_context_get_state(loop->context_) == PA_CONTEXT_READY) {
        return;
    }
    loop->keepConnected(loop->keptName_, loop->onState_, loop->stateUserdata_);
}

void PulseLoop::disconnect() {
    keep_ = false;
    retryLocked(0);
    dropContext();
}

void PulseLoop::dropContext() {
    if (context_ == nullptr) {
        return;
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    onState_ = nullptr;
    stateUserdata_ = nullptr;
}

// After a timeout the operation is let go but not cancelled: its own completion callback can still
// run later, so the data that it uses must live that long.
void PulseLoop::finish(pa_operation* op, int limitMs) {
    if (op == nullptr) {
        return;
    }
    pa_operation_set_state_callback(op, &PulseLoop::onOperationState, this);
    waitUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, limitMs);
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
}

void PulseLoop::onContextState(pa_context* context, void* self) {
    auto* loop = static_cast<PulseLoop*>(self);
    if (loop->onState_ != nullptr) {
        loop->onState_(context, loop->stateUserdata_);
    }
    if (loop->keep_ && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        loop->retryLocked(retryMicros);
    }
    loop->signal();
}

void PulseLoop::onOperationState(pa_operation*, void* self) {
    static_cast<PulseLoop*>(self)->signal();
}

void PulseLoop::onTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* loop = static_cast<PulseLoop*>(self);
    // Tells a timeout apart from the other signals that wake waitUntil(), which clears it before
    // setting the timer.
    loop->expired_ = true;
    loop->signal();
}

} // namespace tessul
