// Key-to-sound latency against a private PulseAudio daemon: the time from
// SamplerCore::play of a voice stamped with its key-event time to the voice's first
// frame played on the sink, found in a recording of the sink's monitor; next to it,
// what the latency counters and the output device report.
#include "MonitorRecorder.h"
#include "PulseDaemon.h"
#include "app/OutputDevice.h"
#include "app/SoundEngine.h"
#include "core/Latency.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseOutput.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace tessul;

int voices = 250;
SoundEngine* engine = nullptr;
PulseDevices* devices = nullptr;
test::MonitorRecorder* monitor = nullptr;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

void BM_KeyToSound(benchmark::State& state) {
    auto bank = std::make_unique<VoiceBank>();
    bank->add("click", {std::vector<float>(240, 0.5f)});
    const Sample click = bank->pool("click")[0];
    engine->setBank(std::move(bank));
    engine->ensureRunning();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::mt19937 random(5);
    std::uniform_int_distribution<int> gapMicros(8000, 20000);
    std::vector<double> heard, counted;
    const std::uint64_t underrunsBefore = engine->output().underruns();
    for (auto _ : state) {
        for (int i = 0; i < voices; ++i) {
            engine->ensureRunning();
            const std::uint64_t at = HostClock::nowNanos();
            engine->core().play(click, 1, 0, 1, at, VoiceStage::none);
            std::optional<std::uint64_t> first;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (!(first = monitor->firstAbove(0.25f, at)) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (first) {
                heard.push_back(static_cast<double>(*first - at) / 1e6);
                counted.push_back(Latency::lastMillis());
            }
            // Past the click, at a random phase of the next buffer.
            std::this_thread::sleep_for(std::chrono::microseconds(gapMicros(random)));
        }
    }
    if (heard.empty()) {
        state.SkipWithError("no voice reached the sink's monitor");
        return;
    }
    const auto buffer = engine->output().buffer();
    state.counters["voices"] = static_cast<double>(heard.size());
    state.counters["heard_median_ms"] = percentile(heard, 0.5);
    state.counters["heard_p95_ms"] = percentile(heard, 0.95);
    state.counters["heard_max_ms"] = *std::max_element(heard.begin(), heard.end());
    state.counters["counted_median_ms"] = percentile(counted, 0.5);
    state.counters["counted_max_ms"] = Latency::maxMillis();
    state.counters["device_ms"] = OutputDevice::latencyMillis(*devices, buffer).value_or(-1);
    state.counters["buffer_frames"] = OutputDevice::bufferFrames(*devices, buffer).value_or(0);
    state.counters["target_frames"] = buffer ? buffer->targetFrames : 0;
    state.counters["underruns"] =
        static_cast<double>(engine->output().underruns() - underrunsBefore);
}
BENCHMARK(BM_KeyToSound)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--voices=", 9) == 0) {
            voices = std::max(1, std::atoi(argv[i] + 9));
        }
    }
    benchmark::Initialize(&argc, argv);
    if (!test::PulseDaemon::binary()) {
        std::fprintf(stderr, "pulseaudio is not installed: nothing to measure\n");
        return test::PulseDaemon::required() ? 1 : 0;
    }
    char dir[] = "/tmp/tessul-latency-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return 1;
    }
    int status = 1;
    {
        test::PulseDaemon daemon(dir);
        daemon.useInThisProcess();
        if (daemon.start({"sink_name=out rate=48000 format=float32le channels=2"})) {
            int qtArgc = 1;
            char name[] = "tessul-latency-bench";
            char* qtArgv[] = {name, nullptr};
            QCoreApplication app(qtArgc, qtArgv);
            PulseDevices facts;
            SoundEngine sound(std::make_unique<PulseOutput>(), facts);
            test::MonitorRecorder recorder("out.monitor");
            devices = &facts;
            engine = &sound;
            monitor = &recorder;
            if (recorder.recording()) {
                benchmark::RunSpecifiedBenchmarks();
                status = 0;
            }
            engine = nullptr;
        } else {
            std::fprintf(stderr, "the private daemon did not start\n");
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    benchmark::Shutdown();
    return status;
}
