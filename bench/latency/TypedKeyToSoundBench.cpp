// Key-to-sound latency of the whole road: keys typed with xdotool on a private X
// server, heard by the model's X11 key tap and played on a factory board of the
// build's packs through PulseAudio on a private daemon, from the X event to the first
// sound on the sink's monitor.
#include "MonitorRecorder.h"
#include "Percentile.h"
#include "PulseDaemon.h"
#include "app/AppModel.h"
#include "app/SoundEngine.h"
#include "core/Latency.h"
#include "platform/VirtualKeySource.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSessionState.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseOutput.h"
#include "platform/x11/X11KeySource.h"
#include "support/Programs.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessul::bench {
// How many keys the typed benchmark types (--keys=).
int typedKeys = 200;
} // namespace tessul::bench

namespace {

using namespace tessul;

// Wraps another key source and notes, for every key-down, the event's own time and the moment it
// got here. Key-ups go through unstamped, so a release cannot move the reference time. The two
// stamps are plain integers without a lock, so the wrapped source has to deliver on the thread
// that reads them.
class StampedKeySource final : public KeySource {
public:
    explicit StampedKeySource(std::unique_ptr<KeySource> source) : source_(std::move(source)) {}
    bool available() const override { return source_->available(); }
    bool start(Sink sink) override {
        // The callback holds a bare pointer to this object and its own copy of the sink, so the
        // wrapped source must not deliver once the wrapper is gone.
        return source_->start([this, sink = std::move(sink)](const RawKeyEvent& event) {
            if (event.down) {
                lastDown = event.nanos;
                // Taken before the sink runs, so the model's own handling of the key counts
                // towards the figure measured from arrival.
                arrived = HostClock::nowNanos();
            }
            sink(event);
        });
    }
    void stop() override { source_->stop(); }
    bool running() const override { return source_->running(); }

    std::uint64_t lastDown = 0;
    std::uint64_t arrived = 0;

private:
    std::unique_ptr<KeySource> source_;
};

// Waits while the event loop keeps turning, so the model's timers go on firing. It can overrun
// slightly, since the time is checked once per turn.
void pumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The null sink is silent between strokes, so the first frame above this is where the
// stroke's voice starts, before its own attack rises.
constexpr float onsetLevel = 1e-4f;

void BM_TypedKeyToSoundPulseAudio(benchmark::State& state) {
    if (!test::PulseDaemon::binary() || !test::onPath("Xvfb") || !test::onPath("xdotool")) {
        state.SkipWithError("pulseaudio, Xvfb or xdotool is not installed");
        return;
    }
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/tessul-typed-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    test::PulseDaemon daemon(dir);
    daemon.useInThisProcess();
    if (!daemon.start({"sink_name=out rate=48000 format=float32le channels=2"})) {
        state.SkipWithError("the private daemon did not start");
        return;
    }
    // PulseAudio names a sink's monitor after the sink, so this has to match the sink_name given
    // above.
    test::MonitorRecorder recorder("out.monitor");
    const test::MonitorRecorder* monitor = &recorder;
    test::XvfbServer xvfb;
    const auto display = xvfb.start();
    if (!display) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    // Qt's generic data location follows XDG_DATA_HOME, so setting it before the model exists puts
    // the application's folder inside the temporary one.
    const std::string home = std::string(dir) + "/home";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("TESSUL_PACKS", TESSUL_PACKS_DIR, 1);
    // The three lists grow together, one entry per key that was heard; a key without sound within
    // a second adds to none of them.
    std::vector<double> heard, fromArrival, counted;
    std::optional<StreamBuffer> granted;
    {
        // The model lives in this inner block so that it is destroyed before the daemon stops and
        // the folder is removed.
        AppServices services;
        auto source = std::make_unique<StampedKeySource>(
            std::make_unique<VirtualKeySource>(std::make_unique<X11KeySource>(*display)));
        StampedKeySource* stamped = source.get();
        services.keySources.push_back(std::move(source));
        services.devices = std::make_unique<PulseDevices>();
        services.output = std::make_unique<PulseOutput>();
        services.input = std::make_unique<NullInput>();
        services.session = std::make_unique<NullSessionState>();
        services.settingsFile = QString::fromStdString(home + "/settings.ini");
        AppModel model(std::move(services));
        model.start();
        // Quiet during calls would take the monitor's recording for a call.
        model.setQuietDuringCalls(false);
        QElapsedTimer waited;
        waited.start();
        while (model.renderPending() && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // There is no return here: a state marked with an error runs the loop below zero times,
        // and the teardown after the block still happens.
        if (model.tapState() != TapState::listening || !model.sound().bank()) {
            state.SkipWithError("the model does not listen or has no bank");
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(*display));
        const char letters[] = "asdfghjklqwertyuiopzxcvbnm";
        for (auto _ : state) {
            for (int i = 0; i < bench::typedKeys && model.sound().bank(); ++i) {
                const std::uint64_t before = stamped->lastDown;
                QProcess xdotool;
                xdotool.setProcessEnvironment(env);
                // The index wraps after 26 letters and never reaches the terminating null: key 25
                // is m, key 26 is a again, and key 199 is o (199 % 26 = 17).
                xdotool.start("xdotool", {"key", QString(QChar(letters[i % 26]))});
                QElapsedTimer clock;
                clock.start();
                std::optional<std::uint64_t> first;
                while (clock.elapsed() < 1000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                    // The stamp is compared first, because until it changes lastDown is still the
                    // previous key's time and the search could find the previous stroke.
                    if (stamped->lastDown != before &&
                        (first = monitor->firstAbove(onsetLevel, stamped->lastDown))) {
                        break;
                    }
                    // A spinning main thread would compete with the audio threads.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                xdotool.waitForFinished();
                if (first) {
                    heard.push_back(static_cast<double>(*first - stamped->lastDown) / 1e6);
                    fromArrival.push_back(static_cast<double>(*first - stamped->arrived) / 1e6);
                    // The counter holds only the latest key's value, so it is read before the next
                    // key is typed.
                    counted.push_back(Latency::lastMillis());
                }
                pumpFor(250); // the stroke dies away before the next key
            }
        }
        // Copied out because the model ends with this block; when there is no buffer,
        // target_frames is reported as 0.
        granted = model.sound().output().buffer();
    }
    daemon.stop();
    std::filesystem::remove_all(dir);
    if (heard.empty()) {
        state.SkipWithError("no typed key reached the sink's monitor");
        return;
    }
    state.counters["keys"] = static_cast<double>(heard.size());
    state.counters["heard_median_ms"] = bench::percentile(heard, 0.5);
    state.counters["heard_p95_ms"] = bench::percentile(heard, 0.95);
    state.counters["heard_max_ms"] = *std::max_element(heard.begin(), heard.end());
    state.counters["arrival_median_ms"] = bench::percentile(fromArrival, 0.5);
    state.counters["target_frames"] = granted ? granted->targetFrames : 0;
    state.counters["counted_median_ms"] = bench::percentile(counted, 0.5);
    state.counters["arrival_max_ms"] = *std::max_element(fromArrival.begin(), fromArrival.end());
}
// One iteration types all the keys, so the time the framework prints covers the pauses and the
// xdotool launches too. The latencies are in the counters.
BENCHMARK(BM_TypedKeyToSoundPulseAudio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
