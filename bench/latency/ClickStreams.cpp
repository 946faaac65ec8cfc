/*
 * Feeds two stereo float streams, one on PulseAudio and one on PipeWire, with silence that a click
 * can break into. On PulseAudio the constructor blocks until the stream is ready or has failed,
 * onWrite keeps the queue topped up with silence, and click() writes its samples into that queue
 * under the loop's lock. On PipeWire click() only raises a flag, which onProcess takes at its next
 * run and plays out over as many cycles as the click needs.
 */
#include "ClickStreams.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace tessul::bench {

namespace {

constexpr std::size_t frameBytes = 2 * sizeof(float);

} // namespace

PulseClickStream::PulseClickStream(const std::string& sink, StreamBuffer buffer) {
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop_);
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tessul-reference");
    pa_context_set_state_callback(
        context_,
        [](pa_context*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        },
        loop_);
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    // The wait gives up the loop's lock while it sleeps, so the state callback can run and signal.
    // A failed or terminated context ends the loop too; stream_ then stays null and ready_ false.
    while (pa_context_get_state(context_) != PA_CONTEXT_READY &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        pa_threaded_mainloop_wait(loop_);
    }
    if (pa_context_get_state(context_) == PA_CONTEXT_READY) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 2};
        stream_ = pa_stream_new(context_, "reference", &spec, nullptr);
        pa_stream_set_state_callback(stream_, &PulseClickStream::onState, this);
        pa_stream_set_write_callback(stream_, &PulseClickStream::onWrite, this);
        pa_stream_set_underflow_callback(stream_, &PulseClickStream::onUnderflow, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        // The server counts in bytes: a target of 256 frames is 2048. The fields set to -1 are
        // left to the server.
        attr.tlength = buffer.targetFrames * frameBytes;
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = buffer.requestFrames * frameBytes;
        attr.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        pa_stream_connect_playback(stream_, sink.c_str(), &attr, flags, nullptr, nullptr);
        while (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
            pa_threaded_mainloop_wait(loop_);
        }
        ready_ = pa_stream_get_state(stream_) == PA_STREAM_READY;
    }
    pa_threaded_mainloop_unlock(loop_);
}

PulseClickStream::~PulseClickStream() {
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr) {
        // Callbacks go first, so that disconnecting cannot call back into an object that is being
        // destroyed.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    // Stopping joins the loop's thread, which may need the lock to finish, so the lock must be
    // released before.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulseClickStream::click() {
    static const std::vector<float> click = [] {
        std::vector<float> c(2 * clickFrames);
        for (std::uint32_t i = 0; i < clickFrames; ++i) {
            c[2 * i] = c[2 * i + 1] = clickAt(i);
        }
        return c;
    }();
    pa_threaded_mainloop_lock(loop_);
    if (ready_) {
        // With no free callback libpulse copies the samples, so the shared static vector can serve
        // every click.
        pa_stream_write(stream_, click.data(), click.size() * sizeof(float), nullptr, 0,
                        PA_SEEK_RELATIVE_ON_READ);
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseClickStream::onState(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseClickStream*>(self)->loop_, 0);
}

void PulseClickStream::onWrite(pa_stream* stream, std::size_t bytes, void*) {
    while (bytes >= frameBytes) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || data == nullptr) {
            return;
        }
        // The server may lend less than was asked, hence the outer loop; whole frames only, so
        // 2052 bytes become 2048 and the last 4 are left.
        size = std::min(size, bytes) / frameBytes * frameBytes;
        std::fill_n(static_cast<float*>(data), size / sizeof(float), 0.0f);
        pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= size;
    }
}

void PulseClickStream::onUnderflow(pa_stream*, void* self) {
    static_cast<PulseClickStream*>(self)->underruns_.fetch_add(1);
}

PipeWireClickStream::PipeWireClickStream(const std::string& sink)
    : stream_("tessul-reference", "reference",
              pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                PW_KEY_TARGET_OBJECT, sink.c_str(), PW_KEY_NODE_LATENCY,
                                "128/48000", nullptr),
              PW_DIRECTION_OUTPUT, this, &PipeWireClickStream::onProcess) {}

// stream_ is declared last and so destroyed first, while the fields onProcess uses still exist.
PipeWireClickStream::~PipeWireClickStream() = default;

void PipeWireClickStream::onProcess(void* self) noexcept {
    auto* s = static_cast<PipeWireClickStream*>(self);
    pw_buffer* buffer = pw_stream_dequeue_buffer(s->stream_.stream());
    if (buffer == nullptr) {
        return;
    }
    spa_data& data = buffer->buffer->datas[0];
    auto* out = static_cast<float*>(data.data);
    if (out != nullptr) {
        std::uint32_t frames = data.maxsize / frameBytes;
        frames = std::min<std::uint32_t>(
            frames, buffer->requested != 0 ? static_cast<std::uint32_t>(buffer->requested) : 128);
        pw_time time{};
        if (pw_stream_get_time_n(s->stream_.stream(), &time, sizeof(time)) == 0 &&
            time.rate.denom != 0) {
            const std::uint64_t elapsed =
                (time.ticks - s->lastTicks_) * time.rate.num * 1'000'000'000ull / time.rate.denom;
            // After 128 frames the last span is 2,666,666 ns and the limit 3,999,999: a step of
            // 128 ticks at 1/48000 passes, one of 256 (5,333,333 ns) counts. The first timed cycle
            // has nothing to compare with, and ticks that went back would wrap the unsigned
            // difference.
            if (!s->fresh_ && time.ticks > s->lastTicks_ && elapsed > s->lastSpan_ * 3 / 2) {
                s->underruns_.fetch_add(1);
            }
            s->fresh_ = false;
            s->lastTicks_ = time.ticks;
        }
        s->lastSpan_ = std::uint64_t{frames} * 1'000'000'000ull / 48000;
        // Requests made between two cycles merge into one click, and one made during a click
        // starts it again.
        if (s->asked_.exchange(false)) {
            s->left_ = clickFrames;
        }
        for (std::uint32_t i = 0; i < frames; ++i) {
            // left_ carries over between cycles: at 128 frames the first plays click frames 0 to
            // 127, the second 128 to 239 and then 16 of silence.
            const float v = s->left_ > 0 ? clickAt(clickFrames - s->left_) : 0.0f;
            s->left_ = s->left_ > 0 ? s->left_ - 1 : 0;
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
        data.chunk->offset = 0;
        data.chunk->stride = static_cast<std::int32_t>(frameBytes);
        data.chunk->size = frames * frameBytes;
    }
    // Handed back even when it had no memory to fill, since a dequeued buffer must return to the
    // stream.
    pw_stream_queue_buffer(s->stream_.stream(), buffer);
}

} // namespace tessul::bench
