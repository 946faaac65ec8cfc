// Cost of the audio thread's mix and of queueing a voice. The goal: 48 binaural
// voices with the reflection on in at most 53 us per 128-frame buffer (2 % of its
// 2.67 ms period), and play() under 200 ns.
#include "core/SamplerCore.h"
#include "core/VoiceBank.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using tessul::Sample;
using tessul::SamplerCore;
using tessul::VoiceBank;
using tessul::VoiceStage;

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
std::unique_ptr<SamplerCore> sounding(int voices, bool binaural) {
    auto core = std::make_unique<SamplerCore>(48000, 512);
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
    std::vector<float> left(bufferFrames);
    std::vector<float> right(bufferFrames);
    auto core = sounding(voices, binaural);
    std::int64_t buffers = 0;
    for (auto _ : state) {
        if (++buffers == buffersPerRun) {
            state.PauseTiming();
            core = sounding(voices, binaural);
            buffers = 0;
            state.ResumeTiming();
        }
        core->render(bufferFrames, left.data(), right.data(), 0);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * voices * bufferFrames);
    state.SetLabel(binaural ? "binaural" : "plain");
}
BENCHMARK(BM_SamplerCoreRender)
    ->ArgNames({"voices", "binaural"})
    ->ArgsProduct({{1, 16, 48}, {0, 1}})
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
