#include "core/Renderer.h"
#include "core/SamplerCore.h"
#include "core/SplitMix64.h"
#include "core/VoiceBank.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>

namespace {

using namespace tessul;

// 100 ms keystroke-like recordings, looked up under a lock as the sample library does.
class BenchSamples : public SampleSource {
public:
    BenchSamples() {
        for (std::uint64_t k = 0; k < 20; ++k) {
            add("pack/" + std::to_string(k), k + 1, 1200 + 150 * static_cast<double>(k));
        }
        add("part/click", 31, 4000);
        add("part/spring", 32, 3200);
        add("part/rattle", 33, 6000);
    }
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        std::lock_guard lock(mutex_);
        auto it = store_.find(name);
        return it == store_.end() ? nullptr : it->second;
    }

private:
    void add(const std::string& name, std::uint64_t seed, double hz) {
        SplitMix64 g(seed);
        std::vector<float> x(4800);
        for (std::size_t i = 0; i < x.size(); ++i) {
            double v = 1e-5 * g.nextInRange(-1, 1);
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
        auto stroke = Renderer::render(job, Velocity::medium, variant++ % 12, library, 1);
        benchmark::DoNotOptimize(stroke.data());
    }
}
BENCHMARK(BM_RenderOneStroke)->Unit(benchmark::kMillisecond);

// Every stroke of every pool (plain and stabilised press pools of all five sounds, 3
// velocities x 12 variants each) fanned out over `threads` workers. Afterwards the
// strokes fill a voice bank as the render service does and one voice of it plays
// through the sampler, so the whole road runs without any platform.
void BM_RenderFactoryBoard(benchmark::State& state) {
    const auto threads = static_cast<int>(state.range(0));
    const BenchSamples library;
    const Board board = factoryBoard();
    std::vector<RenderJob> jobs;
    for (const SoundSpec& sound : board.sounds) {
        jobs.emplace_back(sound, board, false, false);
        jobs.emplace_back(sound, board, true, false);
    }
    struct Stroke {
        std::size_t job;
        Velocity velocity;
        std::int64_t variant;
    };
    std::vector<Stroke> strokes;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        for (Velocity v : allCases<Velocity>()) {
            for (std::int64_t variant = 0; variant < 12; ++variant) {
                strokes.push_back({j, v, variant});
            }
        }
    }
    std::vector<std::vector<float>> results;
    for (auto _ : state) {
        results.assign(strokes.size(), {});
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                for (std::size_t i = next++; i < strokes.size(); i = next++) {
                    const Stroke& s = strokes[i];
                    results[i] = Renderer::render(jobs[s.job], s.velocity, s.variant, library, 1);
                }
            });
        }
        for (auto& w : workers) {
            w.join();
        }
        benchmark::DoNotOptimize(results.data());
    }
    auto bank = std::make_unique<VoiceBank>();
    for (std::size_t first = 0; first < strokes.size(); first += 12) {
        const Stroke& s = strokes[first];
        std::vector<std::vector<float>> pool;
        for (std::size_t i = first; i < first + 12; ++i) {
            if (!results[i].empty()) {
                pool.push_back(std::move(results[i]));
            }
        }
        bank->add(VoiceBank::key(jobs[s.job].sound.id, jobs[s.job].stabs.has_value(), s.velocity),
                  pool);
    }
    state.counters["strokes"] = static_cast<double>(strokes.size());
    state.counters["pools"] = static_cast<double>(bank->pools().size());

    SamplerCore sampler(48000, 512);
    const Sample voice = bank->pool("s0|key|1").front();
    sampler.play(voice, 1, 0, 1, 0, VoiceStage::none);
    std::vector<float> left(static_cast<std::size_t>(voice.length)), right(left.size());
    sampler.render(voice.length, left.data(), right.data(), 0);
    float peak = 0;
    for (float x : left) {
        peak = std::max(peak, std::fabs(x));
    }
    state.counters["played_peak"] = static_cast<double>(peak);
}
BENCHMARK(BM_RenderFactoryBoard)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
