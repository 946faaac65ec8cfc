// The application model's key path on a factory board of the real packs: from a key
// event of the tap's source, through the key tap and the model, to the voice-start
// record in the sampler's ring. The output is a fake that the benchmark drains
// between batches, standing in for the audio thread.
#include "ModelOnRealPacks.h"
#include "Percentile.h"
#include "StampedKeys.h"
#include "app/AppModel.h"
#include "app/SoundEngine.h"
#include "support/QtApp.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace tessul {
namespace {

// One model for every benchmark of this file.
bench::ModelOnRealPacks& sharedModel() {
    static bench::ModelOnRealPacks instance;
    return instance;
}

constexpr int batch = 256; // well inside the ring's 512 records

void BM_PlayKeyDown(benchmark::State& state) {
    bench::ModelOnRealPacks& m = sharedModel();
    if (!m.model->sound().bank()) {
        state.SkipWithError("no factory packs: build the packs first");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) {
            m.keys->send(bench::typedKeyCodes[next++ % std::size(bench::typedKeyCodes)], true,
                         HostClock::nowNanos());
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        m.output->pull(0); // the audio thread takes the records
    }
    // Seconds per key-down, shown in the benchmark's time unit.
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * batch,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Each iteration is one batch of key-downs; per_key is the figure.
BENCHMARK(BM_PlayKeyDown)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One movement of a slider of the board inspector: one board edit, with its undo
// step, its board file, its render request and the editor's waveform.
void BM_EditOneSlider(benchmark::State& state) {
    bench::ModelOnRealPacks& m = sharedModel();
    double depth = 0;
    for (auto _ : state) {
        depth = depth > 0.5 ? 0 : depth + 0.01;
        m.model->edit([depth](Board& b) { b.character.depth = depth; });
    }
    state.counters["boards"] = static_cast<double>(m.model->boards().size());
}
BENCHMARK(BM_EditOneSlider)->Unit(benchmark::kMicrosecond);

// Keys typed while a slider drag edits the board 60 times a second: each key is
// stamped when it "happens" on another thread and reaches the main loop through a
// pipe, as the tap's events do; its latency is the time from that stamp to its record
// in the ring, so a key that waits behind an edit counts that wait.
void BM_KeyPathDuringSliderDrag(benchmark::State& state) {
    bench::ModelOnRealPacks& m = sharedModel();
    constexpr int keys = 1000;
    std::vector<double> micros;
    for (auto _ : state) {
        bench::StampedKeys typed([&](std::uint64_t stamp) { m.typeStamped(stamp, micros); });
        if (!typed.open()) {
            state.SkipWithError("no pipe");
            return;
        }
        QTimer drag;
        double depth = 0;
        QObject::connect(&drag, &QTimer::timeout, [&] {
            depth = depth > 0.5 ? 0 : depth + 0.01;
            m.model->edit([depth](Board& b) { b.character.depth = depth; });
        });
        drag.start(16);
        typed.type(keys);
        test::pumpUntil([&] { return typed.typed() && micros.size() >= keys; },
                        std::chrono::milliseconds(60000));
        typed.join();
        drag.stop();
    }
    if (micros.empty()) {
        state.SkipWithError("no key reached the model");
        return;
    }
    bench::delayCounters(state, micros);
}
BENCHMARK(BM_KeyPathDuringSliderDrag)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessul
