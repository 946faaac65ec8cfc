/*
 * Times Renderer::render on one medium-velocity stroke at a time, with recordings synthesised in
 * memory instead of read from packs. The board's layers refer to recordings by name and the
 * renderer is handed the sample source to find them in, so the names built on both sides must
 * agree. Source, board and job are all made before the timed loop.
 */
#include "core/Renderer.h"
#include "core/SplitMix64.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace {

using namespace tessul;

// 100 ms keystroke-like recordings, looked up under a lock as the sample library does.
class BenchSamples : public SampleSource {
public:
    BenchSamples() {
        // Covers the board's five sounds of four recordings: the highest index asked for is 4 * 4
        // + 3 = 19.
        for (std::uint64_t k = 0; k < 20; ++k) {
            add("pack/" + std::to_string(k), k + 1, 1200 + 150 * static_cast<double>(k));
        }
        add("part/click", 31, 4000);
        add("part/spring", 32, 3200);
        add("part/rattle", 33, 6000);
    }
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        // The shared pointer is copied out under the lock, so a caller can read the recording
        // after the lock is released.
        std::lock_guard lock(mutex_);
        auto it = store_.find(name);
        return it == store_.end() ? nullptr : it->second;
    }

private:
    void add(const std::string& name, std::uint64_t seed, double hz) {
        // A fixed seed for each name gives identical recordings on every run, which keeps timings
        // comparable.
        SplitMix64 g(seed);
        std::vector<float> x(4800);
        for (std::size_t i = 0; i < x.size(); ++i) {
            double v = 1e-5 * g.nextInRange(-1, 1);
            // The first 400 frames, about 8 ms at 48 kHz, hold only faint noise; the stroke starts
            // after them and falls to 1/e every 900 frames.
            if (i >= 400) {
                const double t = static_cast<double>(i - 400);
                v += 0.6 * std::exp(-t / 900) *
                     (0.7 * std::sin(2 * std::numbers::pi * hz * t / 48000) +
                      0.3 * g.nextInRange(-1, 1));
            }
            x[i] = static_cast<float>(v);
        }
        store_[name] = std::make_shared<const std::vector<float>>(std::move(x));
    }
    // Mutable because the const lookup has to lock it.
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> store_;
};

// A board shaped like the factory ones: five sounds of four recordings each, 12
// variations, a build that differs from the recorded one.
Board factoryBoard() {
    std::vector<SoundSpec> sounds;
    for (int s = 0; s < 5; ++s) {
        std::vector<std::string> names;
        for (int k = 0; k < 4; ++k) {
            names.push_back("pack/" + std::to_string(s * 4 + k));
        }
        sounds.emplace_back("s" + std::to_string(s), "Sound", "#000000",
                            StrokeSpec({LayerSpec(LayerPart::bottomOut, names, 0, 0, -0.2 * s)}),
                            std::nullopt, SwitchParts{});
    }
    BuildParts build;
    build.plate = Plate::brass;
    build.foams = {Foam::peFoam};
    Board board("factory", "Factory", "", "#000000", build, sounds, {});
    board.recordedBuild = BuildParts{};
    return board;
}

void BM_RenderOneStroke(benchmark::State& state) {
    const BenchSamples library;
    const Board board = factoryBoard();
    const RenderJob job(board.sounds[0], board, false, false);
    std::int64_t variant = 0;
    for (auto _ : state) {
        // The remainder keeps the variant within 0 to 11, so the thirteenth iteration renders
        // variant 0 again.
        auto stroke = Renderer::render(job, Velocity::medium, variant++ % 12, library, 1);
        benchmark::DoNotOptimize(stroke.data());
    }
}
BENCHMARK(BM_RenderOneStroke)->Unit(benchmark::kMillisecond);

} // namespace
