#include "platform/pipewire/PipeWireOutput.h"

#include "app/platform/HostClock.h"
#include "platform/InterleavedRender.h"

#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace tessul {

namespace {

constexpr int connectLimitMs = 2000;
constexpr std::uint32_t frameBytes = 2 * sizeof(float);
constexpr std::uint64_t nanosPerSecond = 1'000'000'000;

void initialiseOnce() {
    static const bool done = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    (void)done;
}

// The core's methods are C macros that cast their object the old way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
void listenToCore(pw_core* core, spa_hook* hook, const pw_core_events* events, void* data) {
    pw_core_add_listener(core, hook, events, data);
}
int syncCore(pw_core* core) {
    return pw_core_sync(core, PW_ID_CORE, 0);
}
#pragma GCC diagnostic pop

} // namespace

// Holds the thread loop's lock for a scope.
class PipeWireOutput::Lock {
public:
    explicit Lock(pw_thread_loop* loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
    ~Lock() { pw_thread_loop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pw_thread_loop* loop_;
};

PipeWireOutput::PipeWireOutput(std::string appName)
    : appName_(std::move(appName)), left_(chunkFrames), right_(chunkFrames) {
    initialiseOnce();
    coreEvents_.version = PW_VERSION_CORE_EVENTS;
    coreEvents_.error = &PipeWireOutput::onCoreError;
    coreEvents_.done = &PipeWireOutput::onCoreDone;
    streamEvents_.version = PW_VERSION_STREAM_EVENTS;
    streamEvents_.state_changed = &PipeWireOutput::onStreamState;
    streamEvents_.process = &PipeWireOutput::onProcess;

    loop_ = pw_thread_loop_new("tessul-pipewire", nullptr);
    // The client configuration with the real-time module: it raises the data
    // thread, which runs the process callback, to real-time priority where the
    // system allows it (directly or through the RealtimeKit service), and
    // quietly leaves it as it is where it does not.
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_),
                              pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    pw_thread_loop_start(loop_);
}

PipeWireOutput::~PipeWireOutput() {
    {
        Lock lock(loop_);
        dropStreamLocked();
        disconnectLocked();
    }
    pw_thread_loop_stop(loop_);
    if (context_ != nullptr) {
        pw_context_destroy(context_);
    }
    pw_thread_loop_destroy(loop_);
}

template <typename Done> bool PipeWireOutput::waitUntilLocked(Done done, int limitMs) {
    timespec deadline{};
    pw_thread_loop_get_time(loop_, &deadline, std::int64_t{limitMs} * 1'000'000);
    while (!done()) {
        if (pw_thread_loop_timed_wait_full(loop_, &deadline) == -ETIMEDOUT) {
            return done();
        }
    }
    return true;
}

bool PipeWireOutput::usableLocked() const {
    return stream_ != nullptr && core_ != nullptr && !lost_.load() &&
           pw_stream_get_state(stream_, nullptr) != PW_STREAM_STATE_ERROR &&
           pw_stream_get_state(stream_, nullptr) != PW_STREAM_STATE_UNCONNECTED;
}

bool PipeWireOutput::prepare() {
    Lock lock(loop_);
    return usableLocked() || buildLocked();
}

bool PipeWireOutput::start() {
    Lock lock(loop_);
    if (!usableLocked() && !buildLocked()) {
        running_ = false;
        return false;
    }
    if (!running_) {
        fresh_.store(true);
        // Not waited for: the voice that asked for the start is already queued and
        // plays in the first cycle after the server has the command.
        pw_stream_set_active(stream_, true);
        running_ = true;
    }
    return true;
}

void PipeWireOutput::pause() {
    Lock lock(loop_);
    if (running_ && usableLocked()) {
        running_ = false;
        pw_stream_set_active(stream_, false);
    }
    running_ = false;
}

bool PipeWireOutput::isRunning() const {
    return running_ && !lost_.load();
}

std::optional<StreamBuffer> PipeWireOutput::buffer() const {
    Lock lock(loop_);
    if (!usableLocked()) {
        return std::nullopt;
    }
    // The graph pulls one quantum per cycle and keeps nothing queued beyond it.
    const std::uint32_t quantum = quantum_.load(std::memory_order_relaxed);
    return StreamBuffer{quantum, quantum};
}

bool PipeWireOutput::connectLocked() {
    if (context_ == nullptr) {
        return false;
    }
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ == nullptr) {
        return false;
    }
    listenToCore(core_, &coreListener_, &coreEvents_, this);
    // A round trip proves that the server answers, not only that its socket took us.
    synced_ = false;
    syncSeq_ = syncCore(core_);
    if (!waitUntilLocked([this] { return synced_ || lost_.load(); }, connectLimitMs) ||
        lost_.load()) {
        disconnectLocked();
        return false;
    }
    return true;
}

bool PipeWireOutput::buildLocked() {
    dropStreamLocked();
    running_ = false;
    // No stream exists now and none has pulled yet: whatever the old stream left
    // queued or playing may point into banks that are gone. Voices queued from here
    // on wait for the new stream.
    if (renderer_ != nullptr) {
        renderer_->restart();
    }
    if (core_ == nullptr || lost_.load()) {
        disconnectLocked();
        lost_.store(false);
        if (!connectLocked()) {
            return false;
        }
    }
    lost_.store(false);

    const std::string latency = std::to_string(quantumFrames) + "/" + std::to_string(sampleRate);
    pw_properties* props =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                          PW_KEY_MEDIA_NAME, "Key sounds", PW_KEY_APP_NAME, appName_.c_str(),
                          PW_KEY_NODE_LATENCY, latency.c_str(), nullptr);
    stream_ = pw_stream_new(core_, "Key sounds", props);
    if (stream_ == nullptr) {
        return false;
    }
    pw_stream_add_listener(stream_, &streamListener_, &streamEvents_, this);

    std::uint8_t storage[512];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, storage, sizeof(storage));
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = sampleRate;
    info.channels = 2;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_INACTIVE |
                                     PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        dropStreamLocked();
        return false;
    }
    const auto settled = [this] {
        const pw_stream_state state = pw_stream_get_state(stream_, nullptr);
        return lost_.load() || state == PW_STREAM_STATE_PAUSED ||
               state == PW_STREAM_STATE_STREAMING || state == PW_STREAM_STATE_ERROR;
    };
    waitUntilLocked(settled, connectLimitMs);
    if (!usableLocked() || pw_stream_get_state(stream_, nullptr) == PW_STREAM_STATE_CONNECTING) {
        dropStreamLocked();
        return false;
    }
    built_ = true;
    return true;
}

void PipeWireOutput::dropStreamLocked() {
    built_ = false;
    if (stream_ == nullptr) {
        return;
    }
    spa_hook_remove(&streamListener_);
    streamListener_ = spa_hook{};
    // Destroying waits until the data thread has left the process callback.
    pw_stream_destroy(stream_);
    stream_ = nullptr;
}

void PipeWireOutput::disconnectLocked() {
    if (core_ == nullptr) {
        return;
    }
    spa_hook_remove(&coreListener_);
    coreListener_ = spa_hook{};
    pw_core_disconnect(core_);
    core_ = nullptr;
}

void PipeWireOutput::lostLocked() {
    pw_thread_loop_signal(loop_, false);
    // Only a stream that was built is lost: a start that fails says so itself, and
    // reporting it would make the engine retry at once, again and again.
    if (lost_.exchange(true) || !built_) {
        return;
    }
    if (onLost_) {
        onLost_();
    }
}

void PipeWireOutput::onCoreError(void* self, std::uint32_t id, int, int res, const char*) {
    // The connection itself broke: the server went away.
    if (id == PW_ID_CORE && res == -EPIPE) {
        static_cast<PipeWireOutput*>(self)->lostLocked();
    }
}

void PipeWireOutput::onCoreDone(void* self, std::uint32_t id, int seq) {
    auto* out = static_cast<PipeWireOutput*>(self);
    if (id == PW_ID_CORE && seq == out->syncSeq_) {
        out->synced_ = true;
        pw_thread_loop_signal(out->loop_, false);
    }
}

void PipeWireOutput::onStreamState(void* self, pw_stream_state, pw_stream_state state,
                                   const char*) {
    auto* out = static_cast<PipeWireOutput*>(self);
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
        out->lostLocked();
    }
    // A sink that goes is no loss: the session manager keeps the stream and links it
    // to the next sink, or to the one that comes back. Rebuilding then would only
    // drop the voices already queued.
    pw_thread_loop_signal(out->loop_, false);
}

void PipeWireOutput::onProcess(void* self) noexcept {
    static_cast<PipeWireOutput*>(self)->process();
}

void PipeWireOutput::process() noexcept {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (buffer == nullptr) {
        return;
    }
    spa_data& data = buffer->buffer->datas[0];
    auto* out = static_cast<float*>(data.data);
    if (out == nullptr) {
        pw_stream_queue_buffer(stream_, buffer);
        return;
    }
    std::uint32_t frames = data.maxsize / frameBytes;
    frames = std::min<std::uint32_t>(frames, buffer->requested != 0
                                                 ? static_cast<std::uint32_t>(buffer->requested)
                                                 : quantumFrames);

    // The graph plays what this cycle produces after its delay to the device.
    pw_time time{};
    std::uint64_t heard = HostClock::nowNanos();
    std::uint64_t tickNanos = 0; // nanoseconds per graph tick, times the rate's denominator
    if (pw_stream_get_time_n(stream_, &time, sizeof(time)) == 0 && time.rate.denom != 0 &&
        time.now > 0) {
        tickNanos = std::uint64_t{time.rate.num} * nanosPerSecond;
        const std::int64_t delay = std::max<std::int64_t>(time.delay, 0);
        // Never before now: a sink that reports no delay plays the cycle as it ends.
        heard =
            std::max(heard, static_cast<std::uint64_t>(time.now) +
                                static_cast<std::uint64_t>(delay) * tickNanos / time.rate.denom);
        // A cycle that came later than the last buffer lasted means the graph played
        // on without us: an underrun.
        if (!fresh_.exchange(false, std::memory_order_relaxed) && time.ticks > lastTicks_) {
            const std::uint64_t elapsed = (time.ticks - lastTicks_) * tickNanos / time.rate.denom;
            if (elapsed > lastSpanNanos_ + lastSpanNanos_ / 2) {
                underruns_.fetch_add(1, std::memory_order_relaxed);
            }
        }
        lastTicks_ = time.ticks;
    }
    lastSpanNanos_ = std::uint64_t{frames} * nanosPerSecond / sampleRate;
    quantum_.store(frames, std::memory_order_relaxed);

    renderInterleaved(renderer_, out, frames, heard, 0, left_.data(), right_.data());
    data.chunk->offset = 0;
    data.chunk->stride = static_cast<std::int32_t>(frameBytes);
    data.chunk->size = frames * frameBytes;
    pw_stream_queue_buffer(stream_, buffer);
}

} // namespace tessul
