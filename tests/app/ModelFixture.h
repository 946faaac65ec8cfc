// The application model on fakes: a temporary home with two small factory packs
// ("deep" and "soft", a few short recordings each), a settings file of its own, a
// clock the test moves, and fake key source, hot key, output, device facts, session
// and microphone that the test drives and looks into.
#pragma once

#include "FakeAudioInput.h"
#include "FakeAudioOutput.h"
#include "FakeKeySource.h"
#include "app/AppFolders.h"
#include "app/AppModel.h"
#include "app/KeyTap.h"
#include "app/SampleLibrary.h"
#include "app/SoundEngine.h"
#include "app/StartupHooks.h"
#include "core/BoardJson.h"
#include "support/QtApp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessul::test {

class FakeSessionState final : public SessionState {
public:
    bool isLocked = false;
    bool locked() const override { return isLocked; }
};

class FakeHotKeys final : public HotKeySource {
public:
    explicit FakeHotKeys(bool* released = nullptr) : released_(released) {}
    // Letting go of the source releases the hot key, as the X11 one ungrabs it.
    ~FakeHotKeys() override {
        if (released_) {
            *released_ = true;
        }
    }
    bool registerChord(const HotKeyChord& chord, std::function<void()> onPress) override {
        registered = chord;
        press = std::move(onPress);
        return true;
    }
    std::optional<HotKeyChord> registered;
    std::function<void()> press;

private:
    bool* released_;
};

// A short decaying burst: quick to render, long enough to be a stroke.
inline std::vector<float> burst(float level, std::size_t frames = 2400) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        out[i] = level * static_cast<float>(std::exp(-t * 60) * std::sin(t * 2 * M_PI * 900));
    }
    return out;
}

// One voice started on the fake output, as the sampler holds it.
struct StartedVoice {
    const float* data;
    float gainLeft;
    float gainRight;
    double rate;
    std::int32_t farEar;
};

class ModelTest : public ::testing::Test {
protected:
    ModelTest() { ensureQtApp(); }

    // The two factory packs.
    void writePacks() {
        for (const auto& [id, name] : {std::pair{"deep", "Deep"}, std::pair{"soft", "Soft"}}) {
            const auto folder = home.packs() / id;
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "pack.json")
                << R"({"id":")" << id << R"(","name":")" << name
                << R"(","character":"c","credit":"Credit of )" << name << R"("})";
            float level = 0.3f;
            for (const char* file :
                 {"regular-01.wav", "regular-02.wav", "space-01.wav", "enter-01.wav",
                  "backspace-01.wav", "modifier-01.wav", "release-01.wav"}) {
                SampleLibrary::writeWAV(burst(level), folder / file);
                level += 0.05f;
            }
        }
    }

    // A user board file in the "Boards" folder, read at the next start.
    void writeUserBoard(const Board& board) {
        std::ofstream(AppFolders::folder("Boards") / (board.id + ".json"))
            << BoardJson::encodeBoard(board);
    }

    // The settings file as text; empty when it does not exist.
    std::string settingsText() {
        if (model) {
            const_cast<UserDefaults&>(model->defaults()).sync();
        }
        return contents(settingsFile());
    }
    std::filesystem::path settingsFile() const { return home.dataHome() / "settings.ini"; }
    // Writes raw settings before the model starts.
    void writeSettings(const std::string& ini) {
        std::ofstream(settingsFile()) << "[General]\n" << ini;
        // QSettings keeps a file it has read while its size and time stay the same, and
        // two files of one size written within a tick of the file clock look the same.
        static int written = 0;
        std::filesystem::last_write_time(settingsFile(),
                                         std::filesystem::file_time_type::clock::now() +
                                             std::chrono::seconds(++written));
    }

    // Makes the model (not started).
    AppModel& make() {
        model.reset();
        AppServices services;
        auto source = std::make_unique<FakeKeySource>(keysAllowed);
        keys = source.get();
        services.keySources.push_back(std::move(source));
        hotKeyReleased = false;
        auto hot = std::make_unique<FakeHotKeys>(&hotKeyReleased);
        hotKeys = hot.get();
        services.hotKeys = std::move(hot);
        auto out = std::make_unique<FakeAudioOutput>();
        output = out.get();
        services.output = std::move(out);
        auto facts = std::make_unique<FakeDeviceFacts>();
        devices = facts.get();
        services.devices = std::move(facts);
        auto state = std::make_unique<FakeSessionState>();
        session = state.get();
        services.session = std::move(state);
        auto mic = std::make_unique<FakeAudioInput>();
        input = mic.get();
        services.input = std::move(mic);
        services.clock = [this] { return nanos; };
        services.settingsFile = QString::fromStdString(settingsFile().string());
        services.startInstance = startInstance;
        model = std::make_unique<AppModel>(std::move(services));
        return *model;
    }

    // Makes and starts the model and waits for its first bank.
    AppModel& run() {
        make().start();
        waitForBank();
        return *model;
    }

    void waitForBank() {
        ASSERT_TRUE(pumpUntil([this] { return !model->renderPending(); },
                              std::chrono::milliseconds(20000)));
    }

    // Lets an import started on the model finish.
    void waitForImport() {
        ASSERT_TRUE(
            pumpUntil([this] { return !model->importing(); }, std::chrono::milliseconds(20000)));
    }

    void advance(double seconds) { nanos += static_cast<std::uint64_t>(seconds * 1e9); }

    // Presses (and, with `up`, releases) a key through the tap, `gap` seconds after the
    // previous one.
    void press(std::int64_t code, double gap = 0.3) {
        advance(gap);
        ASSERT_TRUE(keys->send(code, true, nanos));
    }
    void release(std::int64_t code) { ASSERT_TRUE(keys->send(code, false, nanos)); }

    // The voices the sampler started since the last call, in order.
    std::vector<StartedVoice> started() {
        const std::int64_t before = model->sound().core().keysStarted();
        output->pull(0);
        const std::int64_t count = model->sound().core().keysStarted() - before;
        std::vector<StartedVoice> out;
        // The newest voices have the highest order numbers.
        for (std::int64_t n = before + 1; n <= before + count; ++n) {
            for (int i = 0; i < SamplerCore::slotCount; ++i) {
                const auto& v = model->sound().core().slot(i);
                if (v.data && v.order == static_cast<std::uint64_t>(n)) {
                    out.push_back({v.data, v.gainLeft, v.gainRight, v.rate, v.farEar});
                }
            }
        }
        return out;
    }

    // The pool key of the bank whose samples hold `data`; empty when none does.
    std::string poolOf(const float* data) const {
        for (const auto& [key, pool] : model->sound().bank()->pools()) {
            for (const Sample& s : pool) {
                if (s.data == data) {
                    return key;
                }
            }
        }
        return {};
    }

    TempHome home;
    std::uint64_t nanos = 100'000'000'000ull;
    bool keysAllowed = true;
    std::unique_ptr<AppModel> model;
    FakeKeySource* keys = nullptr;
    FakeHotKeys* hotKeys = nullptr; // gone once the hot key is released
    bool hotKeyReleased = false;
    // What a relaunch starts; empty: the real program.
    std::function<bool()> startInstance = [] { return true; };
    FakeAudioOutput* output = nullptr;
    FakeDeviceFacts* devices = nullptr;
    FakeSessionState* session = nullptr;
    FakeAudioInput* input = nullptr;
};

} // namespace tessul::test
