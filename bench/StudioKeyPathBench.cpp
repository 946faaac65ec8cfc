// The key path while the Studio is open on its Keys page: each typed key lights its
// cap and puts out the last one, and those repaints run on the same main loop as the
// key path. Keys are stamped when they "happen" on another thread and reach the loop
// through a pipe, as the tap's events do; a key's latency is the time from its stamp
// to its record in the sampler's ring, so a key that waits behind a repaint counts
// that wait. The same run without a window is the reference.
#include "ModelOnRealPacks.h"
#include "Percentile.h"
#include "StampedKeys.h"
#include "app/AppModel.h"
#include "app/SoundEngine.h"
#include "support/QtApp.h"
#include "support/WidgetApp.h"
#include "ui/studio/KeyCap.h"
#include "ui/studio/KeyboardMap.h"
#include "ui/studio/KeysView.h"
#include "ui/studio/StudioWindow.h"

#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace tessul {
namespace {

// Before main: the Studio needs a widget application, and a process has only one.
const bool widgetsFirst = [] {
    test::widgetApp();
    return true;
}();

// One model for every benchmark of this file.
bench::ModelOnRealPacks& sharedModel() {
    static bench::ModelOnRealPacks instance;
    return instance;
}

// Arg 0: no window; 1: the Studio shown on its Keys page.
void BM_KeyToRingWithTheStudio(benchmark::State& state) {
    bench::ModelOnRealPacks& m = sharedModel();
    if (!m.model->sound().bank()) {
        state.SkipWithError("no factory packs: build the packs first");
        return;
    }
    const bool shown = state.range(0) == 1;
    constexpr int keys = 1000;
    std::vector<double> micros;
    int lit = 0; // keys that found their cap lit once they were played
    for (auto _ : state) {
        micros.clear();
        std::unique_ptr<StudioWindow> studio;
        KeyboardMap* map = nullptr;
        if (shown) {
            m.model->setStudioTab(StudioTab::keys);
            studio = std::make_unique<StudioWindow>(*m.model);
            studio->resize(1280, 820);
            studio->show();
            if (!test::pumpUntil([&] {
                    return studio->windowHandle() && studio->windowHandle()->isExposed();
                })) {
                state.SkipWithError("the Studio was not shown");
                return;
            }
            map = qobject_cast<KeysView*>(studio->page())->keyboardMap();

            test::pumpFor(std::chrono::milliseconds(300)); // its first frames are drawn
        } else {
            test::pumpFor(std::chrono::milliseconds(300));
        }
        bench::StampedKeys typed([&](std::uint64_t stamp) {
            const std::int64_t code =
                bench::typedKeyCodes[micros.size() % std::size(bench::typedKeyCodes)];
            m.keys->send(code, true, stamp);
            micros.push_back(static_cast<double>(HostClock::nowNanos() - stamp) / 1e3);
            m.keys->send(code, false, HostClock::nowNanos());
            m.output->pull(0);
            if (map) {
                lit += static_cast<int>(std::count_if(
                    map->caps().begin(), map->caps().end(),
                    [code](const KeyCap* cap) { return cap->isLit() && cap->key().code == code; }));
            }
        });
        if (!typed.open()) {
            state.SkipWithError("no pipe");
            return;
        }
        typed.type(keys);
        // A loop that sleeps until something happens, as the program's does.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (typed.typed() && micros.size() >= keys) {
                loop.quit();
            }
        });
        check.start(50);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        typed.join();
    }
    if (micros.empty()) {
        state.SkipWithError("no key reached the model");
        return;
    }
    bench::delayCounters(state, micros);
    if (shown) {
        state.counters["caps_lit"] = lit;
    }
}
BENCHMARK(BM_KeyToRingWithTheStudio)
    ->ArgName("studio")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessul
