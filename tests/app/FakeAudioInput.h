// A microphone that the test drives: it reports the format it is given, and delivers
// a buffer only when the test calls push(), standing in for the capture thread.
#pragma once

#include "app/platform/AudioInput.h"

#include <functional>
#include <vector>

namespace tessul::test {

class FakeAudioInput final : public AudioInput {
public:
    std::optional<InputFormat> source = InputFormat{48000, 2};
    bool startFails = false;
    int formatCalls = 0;
    int starts = 0;
    int stops = 0;
    std::function<void()> onStop;

    std::optional<InputFormat> format() override {
        ++formatCalls;
        return source;
    }
    bool start(Capture capture) override {
        ++starts;
        if (startFails) {
            return false;
        }
        capture_ = std::move(capture);
        return true;
    }
    void stop() override {
        ++stops;
        capture_ = nullptr;
        if (onStop) {
            onStop();
        }
    }
    bool capturing() const { return capture_ != nullptr; }

    // One buffer of interleaved frames in the source's channel count; dropped when the
    // input is not capturing, as a stopped stream delivers nothing.
    void push(const std::vector<float>& interleaved) {
        if (capture_ && source && source->channels > 0) {
            capture_(interleaved.data(), interleaved.size() / source->channels, source->channels);
        }
    }

private:
    Capture capture_;
};

} // namespace tessul::test
