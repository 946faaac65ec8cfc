// The application model's key path on a factory board of the real packs: from a key
// event of the tap's source, through the key tap and the model, to the voice-start
// record in the sampler's ring. The output is a fake that the benchmark drains
// between batches, standing in for the audio thread.
#include "app/AppModel.h"
#include "app/FakeAudioOutput.h"
#include "app/FakeKeySource.h"
#include "app/SoundEngine.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSessionState.h"
#include "support/QtApp.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace tessul {
namespace {

// One model for every benchmark of this file: loading the packs and rendering the
// first bank take a second or two.
struct ModelOnFakes {
    ModelOnFakes() {
        test::ensureQtApp();
        AppServices services;
        auto source = std::make_unique<test::FakeKeySource>();
        keys = source.get();
        services.keySources.push_back(std::move(source));
        auto out = std::make_unique<test::FakeAudioOutput>();
        output = out.get();
        services.output = std::move(out);
        services.devices = std::make_unique<test::FakeDeviceFacts>();
        services.session = std::make_unique<NullSessionState>();
        services.input = std::make_unique<NullInput>();
        services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
        model = std::make_unique<AppModel>(std::move(services));
        model->start();
        test::pumpUntil([this] { return !model->renderPending(); },
                        std::chrono::milliseconds(60000));
    }

    static ModelOnFakes& shared() {
        static ModelOnFakes instance;
        return instance;
    }

    test::TempHome home;
    test::ScopedEnv packs{"TESSUL_PACKS", TESSUL_PACKS_DIR};
    test::FakeKeySource* keys = nullptr;
    test::FakeAudioOutput* output = nullptr;
    std::unique_ptr<AppModel> model;
};

// Letters, digits, space, return and backspace, as typing reaches them.
constexpr std::int64_t typed[] = {4, 14, 37, 31, 49, 13, 15, 2, 36, 51, 0, 1, 18, 19, 45, 46};
constexpr int batch = 256; // well inside the ring's 512 records

void BM_PlayKeyDown(benchmark::State& state) {
    ModelOnFakes& m = ModelOnFakes::shared();
    if (!m.model->sound().bank()) {
        state.SkipWithError("no factory packs: build the packs first");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) {
            m.keys->send(typed[next++ % std::size(typed)], true, HostClock::nowNanos());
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

} // namespace
} // namespace tessul
