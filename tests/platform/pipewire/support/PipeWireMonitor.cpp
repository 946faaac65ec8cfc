#include "PipeWireMonitor.h"

#include "Eventually.h"

#include <cstdint>

namespace tessul::test {

PipeWireMonitor::PipeWireMonitor(const std::string& sink)
    : stream_("tessul-monitor", "monitor",
              pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                PW_KEY_STREAM_CAPTURE_SINK, "true", PW_KEY_TARGET_OBJECT,
                                sink.c_str(), PW_KEY_NODE_LATENCY, "128/48000", nullptr),
              PW_DIRECTION_INPUT, this, &PipeWireMonitor::onProcess, &PipeWireMonitor::onState) {
    // Recording once the first frames have come.
    recording_ = stream_.connected() && eventually([this] { return newest() != 0; }, 5000);
}

PipeWireMonitor::~PipeWireMonitor() = default;

void PipeWireMonitor::onState(void* self, pw_stream_state, pw_stream_state, const char*) {
    pw_thread_loop_signal(static_cast<PipeWireMonitor*>(self)->stream_.loop(), false);
}

void PipeWireMonitor::onProcess(void* self) noexcept {
    auto* monitor = static_cast<PipeWireMonitor*>(self);
    pw_buffer* buffer = pw_stream_dequeue_buffer(monitor->stream_.stream());
    if (buffer == nullptr) {
        return;
    }
    const spa_data& data = buffer->buffer->datas[0];
    pw_time time{};
    if (data.data != nullptr && data.chunk != nullptr &&
        pw_stream_get_time_n(monitor->stream_.stream(), &time, sizeof(time)) == 0 && time.now > 0) {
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
    pw_stream_queue_buffer(monitor->stream_.stream(), buffer);
}

std::string PipeWireMonitor::state() const {
    return "graph delay " + std::to_string(delay_.load()) + " frames";
}

} // namespace tessul::test
