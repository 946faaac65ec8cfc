// The pack maker runs in every build: one synthesised pack (32 recordings) must
// take well under a second, and a single keystroke a few milliseconds.
#include "packs/Keystroke.h"
#include "packs/SynthPacks.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SynthesiseOnePack(benchmark::State& state) {
    for (auto _ : state) {
        auto pack = tessul::packs::synthesisePack("metal");
        benchmark::DoNotOptimize(pack.recordings.data());
    }
}
BENCHMARK(BM_SynthesiseOnePack)->Unit(benchmark::kMillisecond);

void BM_SynthesiseOneKeystroke(benchmark::State& state) {
    tessul::packs::KeyboardModel model;
    model.keycap = {12, 1500, 3500, 25, 45, 0.65, -2};
    model.body = {20, 300, 1200, 100, 180, 0.16, -2};
    model.plate = {24, 2000, 7000, 150, 250, 0.12, -3};
    const auto board = tessul::packs::makeKeyboard(model);
    uint64_t variant = 0;
    for (auto _ : state) {
        auto x = tessul::packs::synthesise(board, {}, false, ++variant, -3.0);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_SynthesiseOneKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
