#include "PipeWireMonitor.h"

#include "Eventually.h"

#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <cstdint>

namespace tessul::test {

PipeWireMonitor::PipeWireMonitor(const std::string& sink) {
    pw_init(nullptr, nullptr);
    events_.version = PW_VERSION_STREAM_EVENTS;
    events_.state_changed = &PipeWireMonitor::onState;
    events_.process = &PipeWireMonitor::onProcess;
    loop_ = pw_thread_loop_new("tessul-monitor", nullptr);
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_),
                              pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    pw_thread_loop_start(loop_);
    pw_thread_loop_lock(loop_);
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ != nullptr) {
        pw_properties* props =
            pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                              PW_KEY_STREAM_CAPTURE_SINK, "true", PW_KEY_TARGET_OBJECT,
                              sink.c_str(), PW_KEY_NODE_LATENCY, "128/48000", nullptr);
        stream_ = pw_stream_new(core_, "monitor", props);
        pw_stream_add_listener(stream_, &listener_, &events_, this);
        std::uint8_t storage[512];
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, storage, sizeof(storage));
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_F32;
        info.rate = 48000;
        info.channels = 2;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
        const spa_pod* params[] = {
            spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        const auto flags = static_cast<pw_stream_flags>(
            PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        pw_stream_connect(stream_, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1);
    }
    pw_thread_loop_unlock(loop_);
    // Recording once the first frames have come.
    recording_ = core_ != nullptr && eventually([this] { return newest() != 0; }, 5000);
}

PipeWireMonitor::~PipeWireMonitor() {
    pw_thread_loop_lock(loop_);
    if (stream_ != nullptr) {
        spa_hook_remove(&listener_);
        pw_stream_destroy(stream_);
    }
    if (core_ != nullptr) {
        pw_core_disconnect(core_);
    }
    pw_thread_loop_unlock(loop_);
    pw_thread_loop_stop(loop_);
    pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
}

void PipeWireMonitor::onState(void* self, pw_stream_state, pw_stream_state, const char*) {
    pw_thread_loop_signal(static_cast<PipeWireMonitor*>(self)->loop_, false);
}

void PipeWireMonitor::onProcess(void* self) noexcept {
    auto* monitor = static_cast<PipeWireMonitor*>(self);
    pw_buffer* buffer = pw_stream_dequeue_buffer(monitor->stream_);
    if (buffer == nullptr) {
        return;
    }
    const spa_data& data = buffer->buffer->datas[0];
    pw_time time{};
    if (data.data != nullptr && data.chunk != nullptr &&
        pw_stream_get_time_n(monitor->stream_, &time, sizeof(time)) == 0 && time.now > 0) {
        // The sink drives the graph and takes in what its followers made at the end
        // of each cycle; its monitor hands that to its followers in the next cycle.
        // So the frames of this cycle were played one cycle's length ago.
        monitor->delay_.store(time.delay, std::memory_order_relaxed);
        const auto* samples =
            static_cast<const float*>(data.data) + data.chunk->offset / sizeof(float);
        const std::size_t frames = data.chunk->size / (2 * sizeof(float));
        const std::uint64_t length = frames * 1'000'000'000ull / 48000;
        const auto now = static_cast<std::uint64_t>(time.now);
        monitor->append(now > length ? now - length : 0, samples, frames);
    }
    pw_stream_queue_buffer(monitor->stream_, buffer);
}

std::string PipeWireMonitor::state() const {
    return "graph delay " + std::to_string(delay_.load()) + " frames";
}

} // namespace tessul::test
