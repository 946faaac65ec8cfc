#include "platform/pulse/PulseOutput.h"

#include "app/platform/HostClock.h"
#include "platform/InterleavedRender.h"
#include "platform/RealtimeThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace tessul {

namespace {

constexpr int connectLimitMs = 2000;
constexpr std::size_t frameBytes = 2 * sizeof(float);

} // namespace

PulseOutput::PulseOutput(std::string appName, Settings settings)
    : appName_(std::move(appName)), settings_(settings),
      loop_(std::make_unique<PulseLoop>("tessul-audio",
                                        // The loop's thread is the audio thread.
                                        [](pid_t thread) { RealtimeThread::raise(thread); })),
      left_(chunkFrames), right_(chunkFrames) {
    // A voice queued on the main thread wakes the loop through this counter.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ >= 0) {
        PulseLock lock(*loop_);
        wakeEvent_ = loop_->api()->io_new(loop_->api(), wakeFd_, PA_IO_EVENT_INPUT,
                                          &PulseOutput::onWake, this);
    }
}

PulseOutput::~PulseOutput() {
    {
        PulseLock lock(*loop_);
        dropStreamLocked();
        loop_->disconnect();
        if (wakeEvent_ != nullptr) {
            loop_->api()->io_free(wakeEvent_);
        }
    }
    loop_.reset();
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
}

bool PulseOutput::usableLocked() const {
    return stream_ != nullptr && !lost_.load() && loop_->context() != nullptr &&
           pa_context_get_state(loop_->context()) == PA_CONTEXT_READY &&
           pa_stream_get_state(stream_) == PA_STREAM_READY;
}

bool PulseOutput::prepare() {
    PulseLock lock(*loop_);
    return usableLocked() || buildLocked();
}

bool PulseOutput::start() {
    PulseLock lock(*loop_);
    if (!usableLocked() && !buildLocked()) {
        running_ = false;
        return false;
    }
    if (!running_) {
        // Not waited for: the voice that asked for the start is already queued and
        // plays as soon as the server has the command.
        if (pa_operation* op = pa_stream_cork(stream_, 0, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
        running_ = true;
    }
    return true;
}

void PulseOutput::pause() {
    PulseLock lock(*loop_);
    if (running_ && usableLocked()) {
        if (pa_operation* op = pa_stream_cork(stream_, 1, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
    }
    running_ = false;
}

bool PulseOutput::isRunning() const {
    return running_ && !lost_.load();
}

std::optional<StreamBuffer> PulseOutput::buffer() const {
    PulseLock lock(*loop_);
    return usableLocked() ? granted_ : std::nullopt;
}

bool PulseOutput::buildLocked() {
    dropStreamLocked();
    running_ = false;
    lost_.store(false);
    // No stream exists now and none has pulled yet: whatever the old stream left
    // queued or playing may point into banks that are gone. Voices queued from here
    // on wait for the new stream.
    if (renderer_ != nullptr) {
        renderer_->restart();
    }
    written_ = 0;
    if (loop_->context() == nullptr || pa_context_get_state(loop_->context()) != PA_CONTEXT_READY) {
        if (!loop_->connect(appName_, &PulseOutput::onContextState, this, connectLimitMs)) {
            return false;
        }
    }

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, sampleRate, 2};
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, "Key sounds");
    stream_ = pa_stream_new_with_proplist(loop_->context(), "Key sounds", &spec, &map, props);
    pa_proplist_free(props);
    if (stream_ == nullptr) {
        return false;
    }
    pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWrite, this);
    pa_stream_set_underflow_callback(stream_, &PulseOutput::onUnderflow, this);

    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = settings_.bufferFrames * frameBytes;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = settings_.requestFrames * frameBytes;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                       PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        dropStreamLocked();
        return false;
    }
    loop_->waitUntil([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; },
                     connectLimitMs);
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        dropStreamLocked();
        return false;
    }
    if (const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_)) {
        granted_ = StreamBuffer{static_cast<std::uint32_t>(got->tlength / frameBytes),
                                static_cast<std::uint32_t>(got->minreq / frameBytes)};
    }
    built_ = true;
    return true;
}

void PulseOutput::dropStreamLocked() {
    built_ = false;
    if (stream_ == nullptr) {
        return;
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
        pa_stream_disconnect(stream_);
    }
    pa_stream_unref(stream_);
    stream_ = nullptr;
    granted_.reset();
}

void PulseOutput::lostLocked() {
    // Only a stream that was built is lost: a start that fails says so itself, and
    // reporting it would make the engine retry at once, again and again.
    if (lost_.exchange(true) || !built_) {
        return;
    }
    if (onLost_) {
        onLost_();
    }
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        static_cast<PulseOutput*>(self)->lostLocked();
    }
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    auto* out = static_cast<PulseOutput*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        out->lostLocked();
    }
    out->loop_->signal();
}

void PulseOutput::onUnderflow(pa_stream*, void* self) {
    static_cast<PulseOutput*>(self)->underruns_.fetch_add(1, std::memory_order_relaxed);
}

void PulseOutput::onWrite(pa_stream* stream, std::size_t bytes, void* self) noexcept {
    static_cast<PulseOutput*>(self)->fill(stream, bytes);
}

void PulseOutput::voicesQueued() noexcept {
    waiting_.store(true, std::memory_order_release);
    if (wakeFd_ >= 0 && settings_.marginFrames) {
        const std::uint64_t one = 1;
        // Non-blocking: a full counter already wakes the loop.
        [[maybe_unused]] const ssize_t ignored = ::write(wakeFd_, &one, sizeof(one));
    }
}

void PulseOutput::onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t,
                         void* self) noexcept {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(fd, &count, sizeof(count));
    auto* out = static_cast<PulseOutput*>(self);
    // The frame being played is known best right after the server said where it
    // reads: ask, and start the voices when it answers.
    if (!out->timingAsked_ && out->stream_ != nullptr &&
        out->waiting_.load(std::memory_order_relaxed) &&
        pa_stream_get_state(out->stream_) == PA_STREAM_READY) {
        if (pa_operation* op =
                pa_stream_update_timing_info(out->stream_, &PulseOutput::onTiming, out)) {
            pa_operation_unref(op);
            out->timingAsked_ = true;
            return;
        }
    }
    out->rewriteLocked();
}

void PulseOutput::onTiming(pa_stream*, int, void* self) noexcept {
    auto* out = static_cast<PulseOutput*>(self);
    out->timingAsked_ = false;
    out->rewriteLocked();
}

std::uint64_t PulseOutput::write(std::uint64_t frames, std::uint64_t heard,
                                 std::optional<std::uint64_t> absoluteFrame) noexcept {
    std::uint64_t done = 0;
    while (done < frames) {
        void* data = nullptr;
        std::size_t size = (frames - done) * frameBytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || data == nullptr) {
            return done;
        }
        const std::size_t count = std::min<std::size_t>(size / frameBytes, frames - done);
        if (count == 0) {
            pa_stream_cancel_write(stream_);
            return done;
        }
        renderInterleaved(renderer_, static_cast<float*>(data), count, heard, done, left_.data(),
                          right_.data());
        // The first piece of a rewrite goes to its place; the rest follows it.
        if (absoluteFrame && done == 0) {
            pa_stream_write(stream_, data, count * frameBytes, nullptr,
                            static_cast<std::int64_t>(*absoluteFrame * frameBytes),
                            PA_SEEK_ABSOLUTE);
        } else {
            pa_stream_write(stream_, data, count * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        }
        done += count;
    }
    return done;
}

void PulseOutput::rewriteLocked() noexcept {
    if (!waiting_.exchange(false, std::memory_order_acquire) || !settings_.marginFrames ||
        stream_ == nullptr || !running_ || renderer_ == nullptr ||
        pa_stream_get_state(stream_) != PA_STREAM_READY) {
        return;
    }
    // The frame being played now, in the stream's own count: frame n is the n-th
    // frame written since the stream began.
    pa_usec_t playedMicros = 0;
    if (pa_stream_get_time(stream_, &playedMicros) < 0) {
        return;
    }
    const std::uint64_t played = playedMicros * sampleRate / 1'000'000u;
    // The sink reads ahead of the frame it plays: right after a start it takes a whole
    // latency's worth at once, and what lands before its read index is never heard.
    std::uint64_t read = played;
    if (const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
        timing != nullptr && timing->read_index_corrupt == 0 && timing->read_index > 0) {
        read = std::max(read, static_cast<std::uint64_t>(timing->read_index) / frameBytes);
    }
    std::uint64_t from = read + *settings_.marginFrames;
    // So late in the queue that the next buffer is as early: nothing to rewrite.
    if (from >= written_) {
        return;
    }
    from = std::max(from, written_ - renderer_->rewindLimit());
    if (from >= written_ || !renderer_->rewind(static_cast<std::uint32_t>(written_ - from))) {
        return;
    }
    const std::uint64_t heard =
        HostClock::nowNanos() + (from - played) * 1'000'000'000u / sampleRate;
    const std::uint64_t rewritten = write(written_ - from, heard, from);
    // Should the stream give no more memory, the renderer still comes back to the
    // write index, so that what follows continues what the server holds.
    for (std::uint64_t at = from + rewritten; at < written_;) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkFrames, written_ - at));
        renderer_->render(n, left_.data(), right_.data(), 0);
        at += n;
    }
    rewrites_.fetch_add(1, std::memory_order_relaxed);
}

void PulseOutput::fill(pa_stream* stream, std::size_t bytes) noexcept {
    // Voices that wait start in the queued audio first, not after what follows.
    if (waiting_.load(std::memory_order_relaxed)) {
        rewriteLocked();
    }
    // The data written now is heard after everything already queued and the sink's
    // own delay: that is the time the latency counters measure to.
    std::uint64_t heard = HostClock::nowNanos();
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream, &latency, &negative) == 0) {
        heard += negative != 0 ? 0 : latency * 1000u;
    } else if (granted_) {
        heard += std::uint64_t{granted_->targetFrames} * 1'000'000'000u / sampleRate;
    }
    written_ += write(bytes / frameBytes, heard, std::nullopt);
}

} // namespace tessul
