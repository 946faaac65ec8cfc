// A PulseAudio threaded main loop with its own context: the lock, and waits for the
// loop's callbacks that give up after a time limit, so that a server that does not
// answer never hangs the main thread.
#pragma once

#include <pulse/pulseaudio.h>

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tessul {

class PulseLoop {
public:
    // Runs once on the loop's thread, as it begins and without the loop's lock.
    using OnThread = void (*)(pid_t thread);

    // Starts the loop's thread under `threadName`; fails loudly only when the loop
    // itself cannot be made. `onThread`, when given, runs first on that thread.
    explicit PulseLoop(const char* threadName, OnThread onThread = nullptr);
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    void lock() { pa_threaded_mainloop_lock(loop_); }
    void unlock() { pa_threaded_mainloop_unlock(loop_); }
    // From a callback on the loop's thread: wake a waiting caller.
    void signal() { pa_threaded_mainloop_signal(loop_, 0); }

    // Locked: makes a new context and connects it to the default server (PULSE_SERVER
    // and the client configuration decide which). `onState` sees every state change
    // on the loop's thread. False when the server cannot be reached within limitMs;
    // with limitMs 0 nothing is waited for (for callers on the loop's own thread) and
    // the result only says whether the attempt began.
    bool connect(const std::string& appName, pa_context_notify_cb_t onState, void* userdata,
                 int limitMs);
    // Locked: connects as connect() without a wait does, and keeps connecting: a
    // context that fails, is lost, or is not ready within a few seconds (a server that
    // takes the connection and never answers) is made anew a second later. `onState`
    // sees every state change of each of them.
    void keepConnected(const std::string& appName, pa_context_notify_cb_t onState, void* userdata);
    // Locked: disconnects and drops the context, if any, without calling back, and
    // stops keeping it.
    void disconnect();
    pa_context* context() const { return context_; }

    // Locked: waits on the loop's signal until done() holds or limitMs have passed;
    // returns done().
    template <typename Done> bool waitUntil(Done done, int limitMs) {
        if (done()) {
            return true;
        }
        expired_ = false;
        pa_time_event* timer = nullptr;
        if (context_ != nullptr) {
            timer = pa_context_rttime_new(context_, pa_rtclock_now() + limitMs * 1000ull,
                                          &PulseLoop::onTimer, this);
        }
        while (!done() && !expired_ && timer != nullptr) {
            pa_threaded_mainloop_wait(loop_);
        }
        if (timer != nullptr) {
            pa_threaded_mainloop_get_api(loop_)->time_free(timer);
        }
        return done();
    }

    // Locked: waits for an operation to finish (or the limit), then drops it.
    void finish(pa_operation* op, int limitMs);

    pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(loop_); }

private:
    static void onTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    void dropContext();
    // Connects again when kept, and looks again after `after`.
    void retryLocked(pa_usec_t after);
    static void onContextState(pa_context* context, void* self);
    static void onOperationState(pa_operation* op, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    OnThread onThread_ = nullptr;
    pa_context* context_ = nullptr;
    pa_context_notify_cb_t onState_ = nullptr;
    void* stateUserdata_ = nullptr;
    bool expired_ = false;
    bool keep_ = false;
    std::string keptName_;
    pa_time_event* retry_ = nullptr;
};

// Holds the loop's lock for a scope.
class PulseLock {
public:
    explicit PulseLock(PulseLoop& loop) : loop_(loop) { loop_.lock(); }
    ~PulseLock() { loop_.unlock(); }
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

private:
    PulseLoop& loop_;
};

} // namespace tessul
