// A raw mono sample handed to the real-time sampler: where its first 32-bit float
// frame is and how many frames it has. It owns nothing; a VoiceBank owns the memory.
#pragma once

#include <cstdint>

namespace tessul {

struct Sample {
    const float* data = nullptr;
    std::int64_t length = 0;

    bool operator==(const Sample&) const = default;
};

} // namespace tessul
