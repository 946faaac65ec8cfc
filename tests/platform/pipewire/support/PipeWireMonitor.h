// Records a sink's monitor through a native PipeWire capture stream, stamping each
// cycle's frames with the graph's own clock for that cycle. A recorder through
// pipewire-pulse would read about half a quantum late and take seconds to settle.
#pragma once

#include "MonitorRecording.h"
#include "PipeWireStereoStream.h"

#include <pipewire/pipewire.h>

#include <atomic>
#include <string>

namespace tessul::test {

class PipeWireMonitor final : public MonitorRecording {
public:
    // Records the monitor of the sink named `sink` ("out") as 48 kHz float stereo.
    explicit PipeWireMonitor(const std::string& sink);
    ~PipeWireMonitor() override;

    bool recording() const override { return recording_; }

private:
    std::string state() const override;
    static void onState(void* self, pw_stream_state old, pw_stream_state state, const char* error);
    // The data thread: no allocation, no lock.
    static void onProcess(void* self) noexcept;

    bool recording_ = false;
    std::atomic<long long> delay_{0};
    PipeWireStereoStream stream_;
};

} // namespace tessul::test
