// Cost of the audio thread's mix and of queueing a voice. The goal: 48 binaural
// voices with the reflection on in at most 40 us per 128-frame buffer (1.5 % of its
// 2.67 ms period), and play() under 200 ns. The generic build of the mix runs beside
// the x86-64-v3 one, in turns, so that both see the same load.
#include "core/SamplerCore.h"
#include "core/VoiceBank.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tessul::Sample;
using tessul::SamplerCore;
using tessul::VoiceBank;
using tessul::VoiceStage;
using Build = tessul::SamplerKernel::Build;

constexpr std::int64_t bufferFrames = 128;
// Restart the voices well before the shortest one ends or reaches the duration cap.
constexpr std::int64_t buffersPerRun = 800;

const VoiceBank& bank() {
    static const auto bank = [] {
        auto b = std::make_unique<VoiceBank>();
        std::mt19937 random(1);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<std::vector<float>> buffers(8, std::vector<float>(130'000));
        for (auto& buffer : buffers) {
            for (float& v : buffer) {
                v = noise(random);
            }
        }
        b->add("bench", buffers);
        return b;
    }();
    return *bank;
}

// A sampler with `voices` voices sounding, at detuned rates as key presses give them.
std::unique_ptr<SamplerCore> sounding(int voices, bool binaural, Build build) {
    auto core = std::make_unique<SamplerCore>(48000, 512);
    core->setMixBuild(build);
    core->setReflection(0.3f);
    const std::vector<Sample>& pool = bank().pool("bench");
    for (int i = 0; i < voices; ++i) {
        const float pan = static_cast<float>(i % 21 - 10) / 10.0f;
        const VoiceStage stage = binaural ? VoiceStage::binaural(pan, 48000) : VoiceStage::none;
        const float rate = 0.97f + 0.06f * static_cast<float>(i % 11) / 10.0f;
        core->play(pool[static_cast<std::size_t>(i) % pool.size()], 0.5f, pan, rate, 0, stage);
    }
    std::vector<float> scratch(1);
    core->render(0, scratch.data(), scratch.data(), 0);
    return core;
}

void BM_SamplerCoreRender(benchmark::State& state) {
    const auto voices = static_cast<int>(state.range(0));
    const bool binaural = state.range(1) != 0;
    const auto build = static_cast<Build>(state.range(2));
    if (!tessul::SamplerKernel::supported(build)) {
        state.SkipWithError("this machine does not run that build");
        return;
    }
    std::vector<float> left(bufferFrames);
    std::vector<float> right(bufferFrames);
    auto core = sounding(voices, binaural, build);
    std::int64_t buffers = 0;
    for (auto _ : state) {
        if (++buffers == buffersPerRun) {
            state.PauseTiming();
            core = sounding(voices, binaural, build);
            buffers = 0;
            state.ResumeTiming();
        }
        core->render(bufferFrames, left.data(), right.data(), 0);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * voices * bufferFrames);
    state.SetLabel(std::string(binaural ? "binaural" : "plain") +
                   (build == Build::generic ? " generic" : " x86-64-v3"));
}
BENCHMARK(BM_SamplerCoreRender)
    ->ArgNames({"voices", "binaural", "build"})
    ->ArgsProduct({{1, 16, 48}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The two builds side by side: each iteration renders one buffer with each, timed
// apart, so that a load that comes and goes weighs on both alike. Reports the mean
// time of each per buffer and how many times faster the vector build is.
void BM_SamplerCoreBuildsSideBySide(benchmark::State& state) {
    if (!tessul::SamplerKernel::supported(Build::x86_64_v3)) {
        state.SkipWithError("this machine does not run the x86-64-v3 build");
        return;
    }
    const auto voices = static_cast<int>(state.range(0));
    std::vector<float> left(bufferFrames);
    std::vector<float> right(bufferFrames);
    std::unique_ptr<SamplerCore> cores[2];
    std::chrono::nanoseconds spent[2]{};
    std::int64_t buffers = 0;
    for (auto _ : state) {
        if (buffers++ % buffersPerRun == 0) {
            state.PauseTiming();
            cores[0] = sounding(voices, true, Build::generic);
            cores[1] = sounding(voices, true, Build::x86_64_v3);
            state.ResumeTiming();
        }
        for (int b = 0; b < 2; ++b) {
            const auto start = std::chrono::steady_clock::now();
            cores[b]->render(bufferFrames, left.data(), right.data(), 0);
            benchmark::DoNotOptimize(left.data());
            benchmark::ClobberMemory();
            spent[b] += std::chrono::steady_clock::now() - start;
        }
    }
    const auto micros = [&](int b) {
        return std::chrono::duration<double, std::micro>(spent[b]).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["generic_us"] = micros(0);
    state.counters["v3_us"] = micros(1);
    state.counters["speedup"] = micros(1) > 0 ? micros(0) / micros(1) : 0;
    state.SetLabel("binaural");
}
BENCHMARK(BM_SamplerCoreBuildsSideBySide)
    ->ArgNames({"voices"})
    ->Arg(48)
    ->Unit(benchmark::kMicrosecond);

void BM_SamplerCorePlay(benchmark::State& state) {
    SamplerCore core(48000, 512);
    const Sample sample = bank().pool("bench")[0];
    const VoiceStage stage = VoiceStage::binaural(0.4f, 48000);
    std::vector<float> scratch(1);
    int queued = 0;
    for (auto _ : state) {
        if (queued == 512) {
            state.PauseTiming();
            core.render(0, scratch.data(), scratch.data(), 0);
            queued = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(core.play(sample, 0.8f, 0.4f, 1.01f, 1'000'000, stage));
        ++queued;
    }
}
BENCHMARK(BM_SamplerCorePlay);

} // namespace
