// The inner loop of the sampler: one voice at full level over frames whose every
// read, near ear and far, has its four interpolation neighbours inside the sample, so
// that no frame needs a bounds or end test. Built twice: generic x86-64 (or whatever
// the target is) and x86-64-v3 (AVX2, FMA), chosen at run time.
#pragma once

#include <cstdint>

namespace tessul::SamplerKernel {

// Which build of the loop mixes.
enum class Build {
    generic,  // the baseline instruction set, one frame at a time
    x86_64_v3 // eight frames at a time with AVX2 and FMA
};

// One voice's run: frame k reads the near ear at p0 + k * rate and the far ear
// that far back by itd frames.
struct Run {
    const float* data;
    double p0;
    double rate;
    double itd;
    float gainLeft;
    float gainRight;
    float farLowpass; // one-pole coefficient of the far ear; 0 = no filter
    int farEar;       // 0 plain stereo, 1 the left ear is far, 2 the right ear is far
};

// Whether this machine runs `build`.
bool supported(Build build) noexcept;
// The fastest build this machine runs.
Build fastest() noexcept;

// Mixes frames [from, to) of the run into left[k] and right[k]; `farState` carries
// the far ear's filter. Every read must be in range: 1 <= position < length - 2.
// Indices and positions must fit in 32 bits for the x86-64-v3 build.
// Audio thread: no allocation, no lock.
void mix(Build build, const Run& run, std::int64_t from, std::int64_t to, float& farState,
         float* left, float* right) noexcept;

} // namespace tessul::SamplerKernel
