// The output of a machine without a sound server: it never starts, so the
// application runs and does everything but sound.
#pragma once

#include "app/platform/AudioOutput.h"

namespace tessul {

class NullOutput final : public AudioOutput {
public:
    void setRenderer(AudioRenderer*) override {}
    void setOnLost(std::function<void()>) override {}
    bool prepare() override { return false; }
    bool start() override { return false; }
    void pause() override {}
    bool isRunning() const override { return false; }
    std::optional<StreamBuffer> buffer() const override { return std::nullopt; }
    std::uint64_t underruns() const override { return 0; }
    bool rewinds() const noexcept override { return false; }
};

} // namespace tessul
