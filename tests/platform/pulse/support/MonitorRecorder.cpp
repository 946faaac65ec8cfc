/*
 * Records on libpulse's own thread. The constructor connects a context and then a stream under the
 * mainloop lock, sleeping until the state callbacks signal a change; afterwards onRead drains what
 * has arrived, works out when its first frame was played and passes it to append(). Other threads
 * read the frames through the base class and share just ready_, set during construction, and the
 * atomic latencyMicros_.
 */
#include "MonitorRecorder.h"

#include "Eventually.h"

#include "app/platform/HostClock.h"

namespace tessul::test {

MonitorRecorder::MonitorRecorder(const std::string& source) {
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop_);
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tessul-monitor");
    pa_context_set_state_callback(context_, &MonitorRecorder::onContext, this);
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr);
    // The wait gives up the lock while it sleeps, so the loop thread can run onContext. A failed
    // or terminated context also ends this loop, which leaves stream_ null and ready_ false.
    while (pa_context_get_state(context_) != PA_CONTEXT_READY &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        pa_threaded_mainloop_wait(loop_);
    }
    if (pa_context_get_state(context_) == PA_CONTEXT_READY) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 2};
        stream_ = pa_stream_new(context_, "monitor", &spec, nullptr);
        pa_stream_set_state_callback(stream_, &MonitorRecorder::onState, this);
        pa_stream_set_read_callback(stream_, &MonitorRecorder::onRead, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        // 64 stereo float frames are 512 bytes, about 1.3 ms at 48 kHz; the maxlength of -1 leaves
        // the buffer's size to the server.
        attr.fragsize = 64 * 2 * sizeof(float);
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        pa_stream_connect_record(stream_, source.c_str(), &attr, flags);
        while (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
            pa_threaded_mainloop_wait(loop_);
        }
        ready_ = pa_stream_get_state(stream_) == PA_STREAM_READY;
    }
    // The wait below needs the lock released: onRead runs with it held and could otherwise never
    // store the latency being waited for.
    pa_threaded_mainloop_unlock(loop_);
    // A null sink that had no low-latency client renders far ahead; until that has
    // drained, its frames reach the monitor long before they count as played.
    eventually([this] { return !ready_ || (newest() != 0 && latencyMicros_.load() <= 20'000); },
               4000);
}

MonitorRecorder::~MonitorRecorder() {
    // With the lock held no callback is running, and clearing them here keeps a late one from
    // reaching a destroyed object.
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_unlock(loop_);
    // Stopping joins the loop thread, which may need the lock to finish, so it must be unlocked
    // first.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool MonitorRecorder::recording() const {
    return ready_;
}

void MonitorRecorder::onContext(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<MonitorRecorder*>(self)->loop_, 0);
}

void MonitorRecorder::onState(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<MonitorRecorder*>(self)->loop_, 0);
}

void MonitorRecorder::onRead(pa_stream* stream, std::size_t, void* self) {
    auto* rec = static_cast<MonitorRecorder*>(self);
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) {
            return;
        }
        // The latency of a monitor's record stream is counted from the moment the
        // sink plays a frame, so now - latency is when the first frame was heard.
        pa_usec_t latency = 0;
        int negative = 0;
        const bool timed = pa_stream_get_latency(stream, &latency, &negative) == 0;
        const std::uint64_t now = HostClock::nowNanos();
        // An unknown latency is stored as the largest value, which the constructor's 20 ms test
        // can't mistake for a drained sink.
        rec->latencyMicros_.store(timed ? (negative ? 0 : latency) : ~0ull);
        if (data != nullptr && timed) {
            const std::uint64_t first = negative != 0 ? now + latency * 1000 : now - latency * 1000;
            rec->append(first, static_cast<const float*>(data), bytes / (2 * sizeof(float)));
        }
        // Holes (null data with a size) and untimed fragments are dropped too, or the next peek
        // would return the same one forever.
        pa_stream_drop(stream);
    }
}

std::string MonitorRecorder::state() const {
    return "record latency " + std::to_string(latencyMicros_.load()) + " us";
}

} // namespace tessul::test
