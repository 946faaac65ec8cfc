// A native PipeWire client of the tests and benchmarks: a thread loop and a connection
// of its own, and one 48 kHz float stereo stream on it at a 128-frame quantum, whose
// events go to its owner. Its owner keeps it last, so that the stream is made after
// and goes before everything its events use.
#pragma once

#include <pipewire/pipewire.h>

namespace tessul::test {

class PipeWireStereoStream {
public:
    using StateChanged = void (*)(void* data, pw_stream_state old, pw_stream_state state,
                                  const char* error);

    // Connects the stream `name` with the properties `props` (taken) in `direction`,
    // on a loop named `loop`; `process` (and `stateChanged`, if any) are called with
    // `data`.
    PipeWireStereoStream(const char* loop, const char* name, pw_properties* props,
                         pw_direction direction, void* data, void (*process)(void* data),
                         StateChanged stateChanged = nullptr);
    ~PipeWireStereoStream();
    PipeWireStereoStream(const PipeWireStereoStream&) = delete;
    PipeWireStereoStream& operator=(const PipeWireStereoStream&) = delete;

    // Whether the stream was connected.
    bool connected() const { return connected_; }
    pw_stream* stream() const { return stream_; }
    pw_thread_loop* loop() const { return loop_; }

private:
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    pw_stream_events events_{};
    bool connected_ = false;
};

} // namespace tessul::test
