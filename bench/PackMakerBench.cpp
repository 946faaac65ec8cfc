// The pack maker runs in every build: all five synthesised packs (160 recordings)
// must take a few seconds at most, one keystroke some milliseconds; and measuring a
// recording, which the pack tests do for every one, well under that.
#include "packs/Keystroke.h"
#include "packs/Measure.h"
#include "packs/SynthPacks.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SynthesiseAllFivePacks(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& id : tessul::packs::synthesisedPackIds()) {
            auto pack = tessul::packs::synthesisePack(id);
            benchmark::DoNotOptimize(pack.recordings.data());
        }
    }
}
BENCHMARK(BM_SynthesiseAllFivePacks)->Unit(benchmark::kMillisecond);

void BM_SynthesiseOnePack(benchmark::State& state) {
    for (auto _ : state) {
        auto pack = tessul::packs::synthesisePack("metal");
        benchmark::DoNotOptimize(pack.recordings.data());
    }
}
BENCHMARK(BM_SynthesiseOnePack)->Unit(benchmark::kMillisecond);

// A plate-mounted board of hundreds of modes, the common case.
tessul::packs::KeyboardModel plateMounted() {
    using tessul::packs::Material;
    tessul::packs::KeyboardModel model;
    model.bottomOut = {Material::pom, Material::pom, 4.0, 2.0, 0.4};
    model.keycap = {1500, 20000, 1.5, 1.0, 30, 0.5, 0, 0.6, -2};
    model.switchBody = {2500, 20000, 1.0, 1.0, 20, 0.5, 0, 0.2, -2};
    model.plate = {300, 20000, 20, 0, 120, 0.5, 150, 0.3, -3};
    model.caseBody = {200, 6000, 6, 0.8, 50, 0.5, 80, 0.4, -4};
    model.roomGain = 0.12;
    model.roomT60Ms = 110;
    return model;
}

void BM_SynthesiseOneKeystroke(benchmark::State& state) {
    const auto board = tessul::packs::makeKeyboard(plateMounted());
    uint64_t variant = 0;
    for (auto _ : state) {
        auto x = tessul::packs::synthesise(board, {}, false, ++variant, -3.0);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_SynthesiseOneKeystroke)->Unit(benchmark::kMillisecond);

void BM_MeasureOneKeystroke(benchmark::State& state) {
    const auto board = tessul::packs::makeKeyboard(plateMounted());
    const auto x = tessul::packs::synthesise(board, {}, false, 1, -3.0);
    for (auto _ : state) {
        auto m = tessul::packs::measure(x, tessul::packs::kRate);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MeasureOneKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
