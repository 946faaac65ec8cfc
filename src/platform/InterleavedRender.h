// Fills a server's interleaved stereo buffer from an AudioRenderer, which renders the
// two channels apart and at most a chunk at a time. Audio thread: no allocation.
#pragma once

#include "app/platform/AudioOutput.h"

#include <algorithm>
#include <cstdint>

namespace tessul {

// Renders `frames` frames into `out` through `left` and `right`, AudioOutput::chunkFrames
// long each; silence without a renderer. The stretch begins `offset` frames after the
// one heard at `heardNanos`.
inline void renderInterleaved(AudioRenderer* renderer, float* out, std::uint64_t frames,
                              std::uint64_t heardNanos, std::uint64_t offset, float* left,
                              float* right) noexcept {
    for (std::uint64_t at = 0; at < frames;) {
        const auto n = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(AudioOutput::chunkFrames, frames - at));
        if (renderer != nullptr) {
            renderer->render(n, left, right,
                             heardNanos + (offset + at) * 1'000'000'000u / AudioOutput::sampleRate);
        } else {
            std::fill_n(left, n, 0.0f);
            std::fill_n(right, n, 0.0f);
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            out[2 * (at + i)] = left[i];
            out[2 * (at + i) + 1] = right[i];
        }
        at += n;
    }
}

} // namespace tessul
