// Key-to-sound latency on a private PulseAudio daemon and on a private PipeWire
// stack, in one run: the time from SamplerCore::play of a voice stamped with its key
// event to the voice's first frame on the sink's monitor. Beside our engine, each on
// a sink of its own on the same server, a bare reference stream with the same buffer
// puts a click as early as any client can (at the read index on PulseAudio, in the
// next cycle on PipeWire), and on PulseAudio the engine also plays the old way, its
// voices appended to the queue. All take turns, so that all see the same load.
// PipeWire runs are timed by a native recorder of the monitor. A click whose first
// frames were lost counts as cut.
//   --voices=N   clicks per stream (250)
//   --margin=N   the PulseAudio output's margin in frames (its default)
//   --buffer=N   the PulseAudio output's buffer in frames (its default)
//   --request=N  the least the PulseAudio output is asked for, in frames (its default)
#include "ClickStreams.h"
#include "MonitorRecorder.h"
#include "Percentile.h"
#include "PipeWireMonitor.h"
#include "PipeWireStack.h"
#include "PulseDaemon.h"
#include "app/OutputDevice.h"
#include "app/SoundEngine.h"
#include "core/Latency.h"
#include "platform/pipewire/PipeWireOutput.h"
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
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace tessul;

int voices = 250;
PulseOutput::Settings pulseSettings;

constexpr const char* outSink = "sink_name=out rate=48000 format=float32le channels=2";
constexpr const char* refSink = "sink_name=ref rate=48000 format=float32le channels=2";
constexpr const char* oldSink = "sink_name=old rate=48000 format=float32le channels=2";

// One of the streams under test: how to play a click on it, where it is heard and
// how many underruns it has had so far.
struct Contender {
    const char* name;
    std::function<void()> play;
    const test::MonitorRecording* monitor;
    std::function<std::uint64_t()> underruns;
    std::vector<double> heard{};
    int cut = 0;
    std::uint64_t underrunsBefore = 0;
};

// Plays a click on `c` and notes how long it took to reach the monitor, and whether
// it arrived whole.
void once(Contender& c) {
    const std::uint64_t at = HostClock::nowNanos();
    c.play();
    // A native recorder stamps a cycle's frames with the cycle's start, which can
    // lie a little before the moment a click was asked for in it.
    const std::uint64_t since = at - 2'000'000;
    std::optional<std::uint64_t> first;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!(first = c.monitor->firstAbove(0.25f, since)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (first) {
        c.heard.push_back((static_cast<double>(*first) - static_cast<double>(at)) / 1e6);
        const std::vector<float> level = c.monitor->leftFrom(*first, 1);
        if (!level.empty() && level[0] < bench::clickAt(2)) {
            ++c.cut;
        }
    }
}

// The contenders in turns, `voices` clicks each, at random phases of the buffer; the
// first is our engine, whose latency counters are read too.
void race(benchmark::State& state, std::vector<Contender>& contenders) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> gapMicros(8000, 20000);
    std::vector<double> counted;
    for (Contender& c : contenders) {
        c.underrunsBefore = c.underruns();
    }
    for (auto _ : state) {
        for (int i = 0; i < voices; ++i) {
            for (Contender& c : contenders) {
                const std::size_t before = c.heard.size();
                once(c);
                if (&c == &contenders.front() && c.heard.size() > before) {
                    counted.push_back(Latency::lastMillis());
                }
                std::this_thread::sleep_for(std::chrono::microseconds(gapMicros(random)));
            }
        }
    }
    for (const Contender& c : contenders) {
        const std::string n = c.name;
        state.counters[n + "_voices"] = static_cast<double>(c.heard.size());
        state.counters[n + "_median_ms"] = bench::percentile(c.heard, 0.5);
        state.counters[n + "_p95_ms"] = bench::percentile(c.heard, 0.95);
        state.counters[n + "_max_ms"] = bench::percentile(c.heard, 1.0);
        state.counters[n + "_underruns"] = static_cast<double>(c.underruns() - c.underrunsBefore);
        state.counters[n + "_cut"] = c.cut;
    }
    const double ref = bench::percentile(contenders[1].heard, 0.5);
    state.counters["median_ratio"] =
        ref > 0 ? bench::percentile(contenders[0].heard, 0.5) / ref : 0;
    state.counters["counted_median_ms"] = bench::percentile(counted, 0.5);
}

std::unique_ptr<VoiceBank> clickBank() {
    auto bank = std::make_unique<VoiceBank>();
    std::vector<float> click(bench::clickFrames);
    for (std::uint32_t i = 0; i < bench::clickFrames; ++i) {
        click[i] = bench::clickAt(i);
    }
    bank->add("click", {click});
    return bank;
}

// The engine on `output`, started and settled, with its click sound.
std::unique_ptr<SoundEngine> startedEngine(std::unique_ptr<AudioOutput> output,
                                           const DeviceFacts& devices) {
    auto engine = std::make_unique<SoundEngine>(std::move(output), devices);
    engine->setBank(clickBank());
    engine->ensureRunning();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return engine;
}

Contender engineContender(const char* name, SoundEngine& engine,
                          const test::MonitorRecording& monitor) {
    return Contender{name,
                     [&engine] {
                         engine.ensureRunning();
                         engine.core().play(engine.bank()->pool("click")[0], 1, 0, 1,
                                            HostClock::nowNanos(), VoiceStage::none);
                     },
                     &monitor, [&engine] { return engine.output().underruns(); }};
}

struct Folder {
    Folder() {
        char pattern[] = "/tmp/tessul-latency-XXXXXX";
        path = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

void BM_KeyToSoundPulseAudio(benchmark::State& state) {
    if (!test::PulseDaemon::binary()) {
        state.SkipWithError("pulseaudio is not installed");
        return;
    }
    Folder folder;
    test::PulseDaemon daemon(folder.path);
    daemon.useInThisProcess();
    if (!daemon.start({outSink, refSink, oldSink}) ||
        test::run("pactl set-default-sink out") != 0) {
        state.SkipWithError("the private daemon did not start");
        return;
    }
    PulseDevices devices;
    // Each engine's stream goes to its own sink, named as libpulse lets a user name it,
    // so that neither follows the default.
    setenv("PULSE_SINK", "out", 1);
    auto engine = startedEngine(std::make_unique<PulseOutput>("Tessul", pulseSettings), devices);
    const auto buffer = engine->output().buffer();
    if (!buffer) {
        state.SkipWithError("the engine has no stream");
        return;
    }
    // The old way: the same buffer, voices appended after everything queued.
    setenv("PULSE_SINK", "old", 1);
    PulseOutput::Settings appended = pulseSettings;
    appended.marginFrames.reset();
    auto oldEngine = startedEngine(std::make_unique<PulseOutput>("Tessul", appended), devices);
    unsetenv("PULSE_SINK");
    bench::PulseClickStream click("ref", *buffer);
    test::MonitorRecorder outMonitor("out.monitor");
    test::MonitorRecorder refMonitor("ref.monitor");
    test::MonitorRecorder oldMonitor("old.monitor");
    if (!click.ready() || !outMonitor.recording() || !refMonitor.recording() ||
        !oldMonitor.recording()) {
        state.SkipWithError("the reference stream or a recorder did not start");
        return;
    }
    std::vector<Contender> contenders;
    contenders.push_back(engineContender("engine", *engine, outMonitor));
    contenders.push_back(Contender{"reference", [&click] { click.click(); }, &refMonitor,
                                   [&click] { return click.underruns(); }});
    contenders.push_back(engineContender("appended", *oldEngine, oldMonitor));
    race(state, contenders);
    state.counters["target_frames"] = buffer->targetFrames;
    state.counters["margin_frames"] = pulseSettings.marginFrames.value_or(0);
    const auto& output = static_cast<const PulseOutput&>(engine->output());
    state.counters["rewrites"] = static_cast<double>(output.rewrites());
}
BENCHMARK(BM_KeyToSoundPulseAudio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KeyToSoundPipeWire(benchmark::State& state) {
    if (!test::PipeWireStack::installed()) {
        state.SkipWithError("PipeWire is not installed");
        return;
    }
    Folder folder;
    test::PipeWireStack stack(folder.path);
    stack.useInThisProcess();
    if (!stack.start({outSink, refSink})) {
        state.SkipWithError("the private PipeWire stack did not start");
        return;
    }
    PulseDevices devices;
    auto engine = startedEngine(std::make_unique<PipeWireOutput>(), devices);
    bench::PipeWireClickStream click("ref");
    test::PipeWireMonitor outMonitor("out");
    test::PipeWireMonitor refMonitor("ref");
    if (!click.ready() || !outMonitor.recording() || !refMonitor.recording()) {
        state.SkipWithError("the reference stream or a recorder did not start");
        return;
    }
    std::vector<Contender> contenders;
    contenders.push_back(engineContender("engine", *engine, outMonitor));
    contenders.push_back(Contender{"reference", [&click] { click.click(); }, &refMonitor,
                                   [&click] { return click.underruns(); }});
    race(state, contenders);
    const auto buffer = engine->output().buffer();
    state.counters["target_frames"] = buffer ? buffer->targetFrames : 0;
}
BENCHMARK(BM_KeyToSoundPipeWire)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace tessul::bench {
extern int typedKeys; // TypedKeyToSoundBench.cpp
} // namespace tessul::bench

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--voices=", 9) == 0) {
            voices = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--margin=", 9) == 0) {
            pulseSettings.marginFrames =
                static_cast<std::uint32_t>(std::max(0, std::atoi(argv[i] + 9)));
        } else if (std::strncmp(argv[i], "--request=", 10) == 0) {
            pulseSettings.requestFrames =
                static_cast<std::uint32_t>(std::max(32, std::atoi(argv[i] + 10)));
        } else if (std::strncmp(argv[i], "--buffer=", 9) == 0) {
            pulseSettings.bufferFrames =
                static_cast<std::uint32_t>(std::max(64, std::atoi(argv[i] + 9)));
        }
        if (std::strncmp(argv[i], "--keys=", 7) == 0) {
            tessul::bench::typedKeys = std::max(1, std::atoi(argv[i] + 7));
        }
    }
    benchmark::Initialize(&argc, argv);
    int qtArgc = 1;
    char name[] = "tessul-latency-bench";
    char* qtArgv[] = {name, nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
