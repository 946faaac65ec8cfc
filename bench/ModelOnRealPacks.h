// The application model on fakes over the real factory packs, for the benchmarks of
// the key path and the views: a fake key source to type with, a fake output whose
// ring the benchmark drains in place of the audio thread, and the first bank already
// rendered (loading the packs and rendering take a second or two).
#pragma once

#include "app/AppModel.h"
#include "app/FakeAudioOutput.h"
#include "app/FakeKeySource.h"
#include "app/platform/HostClock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSessionState.h"
#include "support/QtApp.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessul::bench {

// Letters, digits, space, return and backspace, as typing reaches them.
constexpr std::int64_t typedKeyCodes[] = {4,  14, 37, 31, 49, 13, 15, 2,
                                          36, 51, 0,  1,  18, 19, 45, 46};

struct ModelOnRealPacks {
    ModelOnRealPacks() {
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

    // Plays the next of typedKeyCodes as a key stamped at `stamp`, notes its delay from
    // the stamp to its record in the ring (microseconds) and drains the ring, as the
    // audio thread would.
    void typeStamped(std::uint64_t stamp, std::vector<double>& micros) {
        keys->send(typedKeyCodes[micros.size() % std::size(typedKeyCodes)], true, stamp);
        micros.push_back(static_cast<double>(HostClock::nowNanos() - stamp) / 1e3);
        output->pull(0);
    }

    test::TempHome home;
    test::ScopedEnv packs{"TESSUL_PACKS", TESSUL_PACKS_DIR};
    test::FakeKeySource* keys = nullptr;
    test::FakeAudioOutput* output = nullptr;
    std::unique_ptr<AppModel> model;
};

} // namespace tessul::bench
