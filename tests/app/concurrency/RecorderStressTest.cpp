#include "app/Recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tessul {
namespace {

// An input whose captures come from a thread of its own, as a sound server's do;
// stop() joins that thread, so that no capture runs once it has returned.
class ThreadedInput final : public AudioInput {
public:
    ~ThreadedInput() override { stop(); }
    std::optional<InputFormat> format() override { return InputFormat{44100, 2}; }
    bool start(Capture capture) override {
        running_ = true;
        thread_ = std::thread([this, capture = std::move(capture)] {
            std::vector<float> frames(2 * 64);
            for (float v = 0.01f; running_.load(); v = v < 0.9f ? v + 0.01f : 0.01f) {
                for (std::size_t i = 0; i < frames.size(); i += 2) {
                    frames[i] = v;
                    frames[i + 1] = -1.0f;
                }
                capture(frames.data(), 64, 2);
                std::this_thread::yield();
            }
        });
        return true;
    }
    void stop() override {
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

// The main thread starts, meters and stops takes while the capture thread appends:
// every take holds only first-channel frames and never more than its limit.
TEST(RecorderStressTest, TakesStayWholeWhileTheCaptureThreadAppends) {
    Recorder recorder(std::make_unique<ThreadedInput>());
    for (int round = 0; round < 200; ++round) {
        const double seconds = round % 2 == 0 ? 0.01 : 1.0;
        ASSERT_TRUE(recorder.start(seconds));
        float level = 0;
        for (int i = 0; i < 20; ++i) {
            level = std::max(level, recorder.level());
            EXPECT_TRUE(recorder.start(seconds));
        }
        EXPECT_LT(level, 1.0f) << "the meter reads the first channel only";
        const auto take = recorder.stop();
        // 441 frames at 44.1 kHz, resampled, for the short takes.
        EXPECT_LE(take.size(), static_cast<std::size_t>(seconds * 48000) + 1);
        for (float v : take) {
            ASSERT_GT(v, -0.1f) << "a second-channel frame came through";
        }
    }
}

} // namespace
} // namespace tessul
