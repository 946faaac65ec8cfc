/*
 * Times finding the strokes in a synthetic typing recording and choosing the best of them, as one
 * figure. The recording is made once from a fixed seed, so each iteration does the same work.
 */
#include "core/Slicer.h"
#include "core/SplitMix64.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// 20 s of a quiet room with 60 keystrokes, a third of a second apart.
std::vector<float> typingRecording() {
    tessul::SplitMix64 g(3);
    std::vector<float> x(20 * 48000);
    for (float& s : x) {
        s = static_cast<float>(g.nextInRange(-2e-4, 2e-4));
    }
    for (int k = 0; k < 60; ++k) {
        // Strokes start 15600 frames (0.325 s) apart and last 6000, so they never overlap; the
        // last ends at 4800 + 59 * 15600 + 6000 = 931200, inside the 960000 frames.
        const std::size_t at = 4800 + static_cast<std::size_t>(k) * 15600;
        const double amplitude = 0.2 + 0.3 * g.nextInRange(0, 1);
        for (std::size_t i = 0; i < 6000; ++i) {
            const double decay = std::exp(-static_cast<double>(i) / 300);
            x[at + i] += static_cast<float>(amplitude * decay * g.nextInRange(-1, 1));
        }
    }
    return x;
}

void BM_SlicerStrokesAndBest20s60Keys(benchmark::State& state) {
    const std::vector<float> recording = typingRecording();
    std::size_t found = 0;
    for (auto _ : state) {
        const auto strokes = tessul::Slicer::strokes(recording, 48000);
        const auto chosen = tessul::Slicer::best(strokes, 16, 30);
        found = strokes.size();
        benchmark::DoNotOptimize(chosen.data());
    }
    state.counters["strokes"] = static_cast<double>(found);
}
BENCHMARK(BM_SlicerStrokesAndBest20s60Keys)->Unit(benchmark::kMillisecond);

} // namespace
