// The capture side of the sound server as the recorder needs it: the default
// microphone in its own rate and channel count, delivered as interleaved 32-bit float
// frames on the backend's own thread, on a connection that is never the playback one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace tessul {

// What the default source delivers: its own rate and channel count.
struct InputFormat {
    double rate = 0;
    std::uint32_t channels = 0;
    bool operator==(const InputFormat&) const = default;
};

class AudioInput {
public:
    // `frames` interleaved frames of `channels` floats each. Runs on the backend's
    // capture thread, never after stop() has returned.
    using Capture =
        std::function<void(const float* interleaved, std::size_t frames, std::uint32_t channels)>;

    virtual ~AudioInput() = default;

    // The format of the default source as the server last told it; the next start()
    // captures from that source in exactly that format. Absent when there is no server
    // or no default source. Never waits for the server.
    virtual std::optional<InputFormat> format() = 0;
    // Starts capturing from the source that format() told. False when there is none;
    // a stream that the server then refuses delivers nothing. Never waits.
    virtual bool start(Capture capture) = 0;
    // Stops capturing; harmless when stopped. Once it returns, no capture runs.
    virtual void stop() = 0;
};

} // namespace tessul
