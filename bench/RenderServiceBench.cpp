// The factory boards rendered whole through RenderService::build, from the sound packs
// of the build tree: each iteration builds a board on one core, on eight and on all of
// them, side by side, so that a machine loaded by other work slows all three alike,
// and prints the speed-ups. Also one stroke of the metal board.
#include "EmptyHome.h"
#include "app/BoardStore.h"
#include "app/RenderService.h"
#include "app/SampleLibrary.h"
#include "core/Renderer.h"
#include "core/SoundPack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tessul;

// The packs' recordings in a sample library, and the factory boards made from them;
// the user's own folders are an empty temporary one.
struct Factory {
    Factory() {
        bench::inEmptyHome([this] {
            const auto packs = SoundPack::all(TESSUL_PACKS_DIR);
            library = std::make_unique<SampleLibrary>(packs);
            boards = BoardStore(packs).builtIn();
        });
    }
    const Board& board(const std::string& id) const {
        const auto it =
            std::find_if(boards.begin(), boards.end(), [&](const Board& b) { return b.id == id; });
        if (it == boards.end()) {
            std::abort(); // the packs are written by the build
        }
        return *it;
    }
    std::unique_ptr<SampleLibrary> library;
    std::vector<Board> boards;
};

const Factory& factory() {
    static const Factory f;
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FactoryBoardBuild(benchmark::State& state, const char* id) {
    const Factory& f = factory();
    const Board& board = f.board(id);
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    const unsigned counts[] = {1, std::min(8u, all), all};
    std::vector<double> ms[3];
    for (auto _ : state) {
        double total = 0;
        for (int c = 0; c < 3; ++c) {
            const auto start = std::chrono::steady_clock::now();
            const auto bank = RenderService::build(board, *f.library, counts[c]);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(bank.get());
            ms[c].push_back(seconds * 1000);
            total += seconds;
        }
        state.SetIterationTime(total);
    }
    const double one = median(ms[0]), eight = median(ms[1]), every = median(ms[2]);
    state.counters["1 core ms"] = one;
    state.counters["8 cores ms"] = eight;
    state.counters["all ms"] = every;
    state.counters["x on 8"] = eight > 0 ? one / eight : 0;
    state.counters["x on all"] = every > 0 ? one / every : 0;
    state.counters["cores"] = all;
}
BENCHMARK_CAPTURE(BM_FactoryBoardBuild, deep, "deep")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FactoryBoardBuild, soft, "soft")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FactoryBoardBuild, plastic, "plastic")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FactoryBoardBuild, metal, "metal")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FactoryBoardBuild, clicky, "clicky")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FactoryBoardBuild, spring, "spring")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One press of the metal board's keys sound, its twelve variants in turn.
void BM_MetalBoardStroke(benchmark::State& state) {
    const Factory& f = factory();
    const Board& metal = f.board("metal");
    const RenderJob job(metal.sounds[0], metal, false, false);
    std::int64_t variant = 0;
    for (auto _ : state) {
        auto stroke = Renderer::render(job, Velocity::medium, variant++ % 12, *f.library, 1);
        benchmark::DoNotOptimize(stroke.data());
    }
}
BENCHMARK(BM_MetalBoardStroke)->Unit(benchmark::kMillisecond);

} // namespace
