// The microphone recorder: captures the user's own keyboard from the default source
// so that the take can be cut into keystrokes. It keeps the first channel up to a
// fixed length, shows a live peak level for the record sheet's meter, and hands the
// take back as the system's 48 kHz mono samples.
#pragma once

#include "app/platform/AudioInput.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tessul {

class Recorder {
public:
    static constexpr double outputRate = 48000;

    // A null input makes a recorder that never starts.
    explicit Recorder(std::unique_ptr<AudioInput> input);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts capturing at most `seconds` of the default source; true when it records
    // afterwards. While a recording runs it changes nothing and answers true. False
    // when there is no usable source, its stream does not start, or `seconds` is not a
    // finite length of zero or more that a count of frames can hold. Main thread.
    bool start(double seconds);
    // Ends the recording and returns its first channel at 48 kHz (resampled unless the
    // source ran at exactly 48 kHz); empty when nothing was recording. The level keeps
    // its last value. Main thread.
    std::vector<float> stop();
    // The loudest sample kept from the newest input buffer; 0 once the length is
    // reached. Any thread.
    float level() const { return level_.load(std::memory_order_relaxed); }
    bool isRecording() const { return recording_; }

    // Desktop Linux has no microphone permission, so the answer is yes; it arrives on
    // the main thread's next turn of the event loop, as a real prompt's would.
    static void requestAccess(std::function<void(bool)> done);

private:
    // Capture thread: keeps the first channel of each buffer while room is left.
    void capture(const float* interleaved, std::size_t frames, std::uint32_t channels);

    std::unique_ptr<AudioInput> input_;
    bool recording_ = false;
    double inputRate_ = outputRate;
    std::atomic<float> level_{0};

    std::mutex mutex_; // guards the take and its limit against the capture thread
    std::vector<float> captured_;
    std::size_t limit_ = 0;
};

} // namespace tessul
