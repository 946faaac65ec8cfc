// The Studio's Sounds page on a sound of 16 layers from the real packs: the time from
// making the page to its first full paint at the size the Studio gives it, and the
// render of one stroke that every preview of the page waits for.
#include "ModelOnRealPacks.h"
#include "app/AppModel.h"
#include "app/SampleLibrary.h"
#include "support/QtApp.h"
#include "support/WidgetApp.h"
#include "ui/studio/sounds/SoundsView.h"

#include <QPixmap>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace tessul {
namespace {

// Before main, so that no benchmark of this binary makes a plain core application
// first: the page needs a widget application, and a process has only one.
const bool widgetsFirst = [] {
    test::widgetApp();
    return true;
}();

struct SoundsPageModel : bench::ModelOnRealPacks {
    static SoundsPageModel& shared() {
        static SoundsPageModel instance;
        return instance;
    }

    // Gives the edited sound's press `count` layers: a pool of four recordings each,
    // from every pack in turn, each of another part and level.
    bool layered(std::size_t count) {
        std::vector<std::string> ids;
        for (const SoundPack& pack : model->packs()) {
            for (const auto& file : pack.files.at(KeyClass::regular)) {
                ids.push_back(SampleLibrary::recordingId(pack.id(), file));
            }
        }
        if (ids.size() < 4) {
            return false;
        }
        std::vector<LayerSpec> layers;
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<std::string> pool;
            for (std::size_t k = 0; k < 4; ++k) {
                pool.push_back(ids[(i * 4 + k) % ids.size()]);
            }
            layers.emplace_back(allCases<LayerPart>()[i % 6], pool, 0.5 * static_cast<double>(i),
                                -3.0 - static_cast<double>(i), 0);
        }
        model->editStroke([&](StrokeSpec& s) { s.layers = std::move(layers); });
        return model->board().sound(model->editingSoundID())->press.layers.size() == count;
    }
};

// Made, laid out at the Studio's page size and painted once, as the first frame of the
// page after a tab change.
void BM_OpenSoundsPageOf16Layers(benchmark::State& state) {
    SoundsPageModel& m = SoundsPageModel::shared();
    if (!m.layered(16)) {
        state.SkipWithError("no factory packs: build the packs first");
        return;
    }
    for (auto _ : state) {
        SoundsView page(*m.model);
        page.resize(1060, 780);
        const QPixmap frame = page.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
}
BENCHMARK(BM_OpenSoundsPageOf16Layers)->Unit(benchmark::kMillisecond);

// The preview's render of the edited stroke, at medium velocity, before it is heard.
void BM_PreviewRenderOfOneStroke(benchmark::State& state) {
    SoundsPageModel& m = SoundsPageModel::shared();
    if (!m.layered(static_cast<std::size_t>(state.range(0)))) {
        state.SkipWithError("no factory packs: build the packs first");
        return;
    }
    for (auto _ : state) {
        m.model->refreshEditorWave();
        benchmark::DoNotOptimize(m.model->editorWave().data());
    }
    state.counters["frames"] = static_cast<double>(m.model->editorWave().size());
}
BENCHMARK(BM_PreviewRenderOfOneStroke)
    ->ArgName("layers")
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessul
