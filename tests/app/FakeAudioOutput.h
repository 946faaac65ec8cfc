// An output stream that the test drives: it starts when told it may, reports a loss
// on request, and pulls buffers from its renderer only when the test calls pull(),
// standing in for the audio thread. A start after a loss rebuilds, as the real one.
#pragma once

#include "app/platform/AudioOutput.h"
#include "app/platform/DeviceFacts.h"

#include <vector>

namespace tessul::test {

class FakeAudioOutput final : public AudioOutput {
public:
    bool serverUp = true;
    int starts = 0;
    int pauses = 0;
    int builds = 0;

    void setRenderer(AudioRenderer* renderer) override { renderer_ = renderer; }
    void setOnLost(std::function<void()> onLost) override { onLost_ = std::move(onLost); }
    bool prepare() override { return built_ || build(); }
    bool start() override {
        ++starts;
        if (!built_ && !build()) {
            return false;
        }
        running_ = true;
        return true;
    }
    void pause() override {
        ++pauses;
        running_ = false;
    }
    bool isRunning() const override { return running_; }
    std::optional<StreamBuffer> buffer() const override {
        return built_ ? std::optional(StreamBuffer{256, 128}) : std::nullopt;
    }
    std::uint64_t underruns() const override { return 0; }
    void voicesQueued() noexcept override { ++queued; }
    int queued = 0; // voicesQueued() calls

    // The server went away: the stream is gone, as on the server's thread.
    void lose() {
        running_ = false;
        built_ = false;
        if (onLost_) {
            onLost_();
        }
    }
    // One buffer as the audio thread would pull it.
    void pull(std::uint32_t frames, std::uint64_t nowNanos = 0) {
        left.assign(frames, 9.0f);
        right.assign(frames, 9.0f);
        renderer_->render(frames, left.data(), right.data(), nowNanos);
    }

    // A rewind as an output that rewrites queued audio asks for it.
    std::uint32_t rewindLimit() const { return renderer_->rewindLimit(); }
    bool rewind(std::uint32_t frames) { return renderer_->rewind(frames); }

    std::vector<float> left, right;

private:
    bool build() {
        if (!serverUp) {
            return false;
        }
        ++builds;
        renderer_->restart();
        built_ = true;
        return true;
    }

    AudioRenderer* renderer_ = nullptr;
    std::function<void()> onLost_;
    bool built_ = false;
    bool running_ = false;
};

class FakeDeviceFacts final : public DeviceFacts {
public:
    std::optional<SinkFacts> sink = SinkFacts{"speakers", "pci", "", false, 48000, 2000};
    std::optional<SourceFacts> source;
    bool answers = true;

    std::optional<SinkFacts> defaultSink() const override { return sink; }
    std::optional<SourceFacts> defaultSource() const override { return source; }
    bool serverAnswers() const override { return answers; }
};

} // namespace tessul::test
