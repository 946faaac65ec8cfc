// The key path while a board file is imported: keys are stamped on another thread and
// reach the main loop through a pipe, as the tap's events do, while the model imports
// a board file again and again. A key's delay is the time from its stamp to its voice
// record in the sampler's ring, so a key that waits behind the import's work on the
// main thread counts that wait. Arg 0 imports nothing (the reference); 32 imports the
// costliest file a board may be (two minutes of recordings, padded to just under the
// file limit); 200 imports a 200 MB file, which is refused before it is read.
#include "ModelOnRealPacks.h"
#include "Percentile.h"
#include "StampedKeys.h"
#include "app/AppModel.h"
#include "app/SoundEngine.h"
#include "core/BoardFile.h"
#include "core/Limits.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace tessul {
namespace {

bench::ModelOnRealPacks& sharedModel() {
    static bench::ModelOnRealPacks instance;
    return instance;
}

// Ten-second recordings, as many as a board file may carry, on the current board's
// first sound, padded with white space to `bytes`.
std::filesystem::path boardFile(const AppModel& model, const std::filesystem::path& folder,
                                std::size_t bytes) {
    struct Recordings final : SampleSource {
        std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
            std::vector<float> out(BoardFile::maxSampleFrames);
            const float step = 0.001f * static_cast<float>(name.back());
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] = 0.5f * std::sin(step * static_cast<float>(i));
            }
            return std::make_shared<const std::vector<float>>(std::move(out));
        }
    };
    Board board = model.board();
    board.id = "imported";
    board.name = "Imported";
    board.builtIn = false;
    std::vector<std::string> names;
    const auto count =
        static_cast<std::size_t>(Limits::embeddedFramesPerBoard) / BoardFile::maxSampleFrames;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back("user/bench" + std::to_string(100 + i));
    }
    board.sounds.front().press.layers = {LayerSpec(LayerPart::bottomOut, names)};
    std::string text = BoardFile::encode(board, names, Recordings());
    if (text.size() < bytes) {
        text.append(bytes - text.size(), ' ');
    }
    const auto file = folder / ("board-" + std::to_string(bytes >> 20) + ".tessul");
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

void BM_KeyToRingWhileABoardImports(benchmark::State& state) {
    bench::ModelOnRealPacks& m = sharedModel();
    if (!m.model->sound().bank()) {
        state.SkipWithError("no factory packs: build the packs first");
        return;
    }
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    std::optional<std::filesystem::path> file;
    if (megabytes > 0) {
        const std::size_t bytes = megabytes == 32 ? Limits::boardFileBytes - 1 : megabytes << 20;
        file = boardFile(*m.model, m.home.dataHome(), bytes);
    }
    constexpr int keys = 600;
    std::vector<double> micros;
    int imports = 0;
    int imported = 0;
    double importMillis = 0;
    for (auto _ : state) {
        micros.clear();
        bench::StampedKeys typed([&](std::uint64_t stamp) { m.typeStamped(stamp, micros); });
        if (!typed.open()) {
            state.SkipWithError("no pipe");
            return;
        }
        // A new import as soon as the last is done, for as long as keys are typed.
        std::uint64_t started = 0;
        QTimer again;
        QObject::connect(&again, &QTimer::timeout, [&] {
            if (!file || m.model->importing() || typed.typed()) {
                return;
            }
            if (started != 0) {
                importMillis += static_cast<double>(HostClock::nowNanos() - started) / 1e6;
                imported += m.model->lastError() ? 0 : 1; // else refused
            }
            m.model->setLastError(std::nullopt);
            started = HostClock::nowNanos();
            m.model->importBoard(*file);
            ++imports;
        });
        again.start(1);
        typed.type(keys);
        test::pumpUntil([&] { return typed.typed() && micros.size() >= keys; },
                        std::chrono::milliseconds(60000));
        typed.join();
        again.stop();
        test::pumpUntil([&] { return !m.model->importing(); }, std::chrono::milliseconds(60000));
    }
    if (micros.empty()) {
        state.SkipWithError("no key reached the model");
        return;
    }
    bench::delayCounters(state, micros);
    state.counters["imports"] = imports;
    state.counters["imported"] = imported;
    if (imports > 1) {
        state.counters["import_ms"] = importMillis / (imports - 1);
    }
    if (file) {
        std::filesystem::remove(*file);
    }
}
BENCHMARK(BM_KeyToRingWhileABoardImports)
    ->ArgName("MB")
    ->Arg(0)
    ->Arg(32)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessul
