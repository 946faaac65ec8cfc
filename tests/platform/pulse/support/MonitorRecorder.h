// Records a sink's monitor on a libpulse context of its own and stamps every frame
// with the host time at which the sink played it, from the record stream's latency.
#pragma once

#include "MonitorRecording.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace tessul::test {

class MonitorRecorder final : public MonitorRecording {
public:
    // Records `source` ("out.monitor") as 48 kHz float stereo with small fragments.
    explicit MonitorRecorder(const std::string& source);
    ~MonitorRecorder() override;

    bool recording() const override;

private:
    std::string state() const override;
    static void onState(pa_stream* stream, void* self);
    static void onContext(pa_context* context, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ready_ = false;
    std::atomic<std::uint64_t> latencyMicros_{~0ull};
};

} // namespace tessul::test
