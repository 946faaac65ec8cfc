// The microphone of a machine without a sound server: there is no default source,
// so every recording fails to start.
#pragma once

#include "app/platform/AudioInput.h"

namespace tessul {

class NullInput final : public AudioInput {
public:
    std::optional<InputFormat> format() override { return std::nullopt; }
    bool start(Capture) override { return false; }
    void stop() override {}
};

} // namespace tessul
