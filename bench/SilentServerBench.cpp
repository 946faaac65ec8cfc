// The application on a sound server that takes the connection and never answers:
// how long start-up takes to the first turn of the event loop, and how long a key
// holds up the main thread while the output is being built on that server.
#include "ModelOnRealPacks.h"
#include "Percentile.h"
#include "StampedKeys.h"
#include "app/AppModel.h"
#include "app/SoundEngine.h"
#include "platform/PlatformServices.h"
#include "platform/SessionOutput.h"
#include "platform/pulse/PulseDevices.h"
#include "platform/pulse/PulseInput.h"
#include "platform/pulse/PulseOutput.h"
#include "platform/pulse/support/SilentServer.h"
#include "support/QtApp.h"
#include "support/TempFolder.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace tessul {
namespace {

using Clock = std::chrono::steady_clock;

// The session's sound server, silent: libpulse clients find it, PipeWire finds none.
struct SilentSession {
    SilentSession() { std::ofstream(folder.path() / "client.conf") << "autospawn = no\n"; }
    test::TempFolder folder;
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", folder.path().c_str()};
    std::string clientFile = (folder.path() / "client.conf").string();
    test::ScopedEnv client{"PULSE_CLIENTCONFIG", clientFile.c_str()};
    std::string address = "unix:" + (folder.path() / "native").string();
    test::ScopedEnv server{"PULSE_SERVER", address.c_str()};
    test::SilentServer silent{folder.path() / "native"};
};

void BM_StartUpOnASilentServer(benchmark::State& state) {
    test::ensureQtApp();
    SilentSession session;
    test::TempHome home;
    test::ScopedEnv packs("TESSUL_PACKS", TESSUL_PACKS_DIR);
    for (auto _ : state) {
        const auto begin = Clock::now();
        AppServices services = PlatformServices::make();
        services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
        auto model = std::make_unique<AppModel>(std::move(services));
        model->start();
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        while (!turned) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        model.reset();
    }
}
BENCHMARK(BM_StartUpOnASilentServer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Keys typed while the output's first stream waits on the silent server: the time
// each one spends in the model on the main thread, worst and median.
void BM_KeyPathWhileTheOutputIsBuilt(benchmark::State& state) {
    test::ensureQtApp();
    SilentSession session;
    test::TempHome home;
    test::ScopedEnv packs("TESSUL_PACKS", TESSUL_PACKS_DIR);
    AppServices services;
    auto source = std::make_unique<test::FakeKeySource>();
    test::FakeKeySource* keys = source.get();
    services.keySources.push_back(std::move(source));
    services.output =
        std::make_unique<SessionOutput>([] { return std::make_unique<PulseOutput>(); });
    services.devices = std::make_unique<PulseDevices>("Tessul", 0);
    services.input = std::make_unique<PulseInput>();
    services.session = std::make_unique<NullSessionState>();
    services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
    AppModel model(std::move(services));
    model.start();
    test::pumpUntil([&] { return !model.renderPending(); }, std::chrono::milliseconds(60000));
    if (!model.sound().bank()) {
        state.SkipWithError("no factory packs: build the packs first");
        return;
    }
    constexpr int typed = 200;
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < typed; ++i) {
            const std::int64_t code = bench::typedKeyCodes[i % std::size(bench::typedKeyCodes)];
            const auto begin = Clock::now();
            keys->send(code, true, HostClock::nowNanos());
            keys->send(code, false, HostClock::nowNanos());
            micros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
            test::pumpFor(std::chrono::milliseconds(5));
        }
    }
    state.counters["worst_us"] = *std::max_element(micros.begin(), micros.end());
    state.counters["median_us"] = bench::percentile(micros, 0.5);
    state.counters["output_ran"] = model.sound().isRunning() ? 1 : 0;
}
BENCHMARK(BM_KeyPathWhileTheOutputIsBuilt)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the recorder's start asks of the input on the main thread: the source's
// format, then the stream.
void BM_RecorderStartOnASilentServer(benchmark::State& state) {
    SilentSession session;
    PulseInput input;
    for (auto _ : state) {
        benchmark::DoNotOptimize(input.format());
        benchmark::DoNotOptimize(input.start([](const float*, std::size_t, std::uint32_t) {}));
    }
}
BENCHMARK(BM_RecorderStartOnASilentServer)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tessul
