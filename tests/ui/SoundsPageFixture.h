// The Sounds page on the real model of the views' fixture, with a "clicky" pack beside
// the two small ones (the source of the library's click), and the helpers the page's
// tests share: the page itself, the sound it shows, and the auditions the output has
// started.
#pragma once

#include "ViewFixture.h"
#include "ui/studio/sounds/SoundsView.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace tessul::test {

class SoundsPageTest : public ViewTest {
protected:
    void SetUp() override {
        writePack("clicky", "Clicky", {"regular-01.wav"});
        start();
    }

    void TearDown() override {
        page.reset(); // the page reads the model
        model->flushFiles();
    }

    // Another pack of the given recordings.
    void writePack(const char* id, const char* name, std::initializer_list<const char*> files) {
        const auto folder = home.packs() / id;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "pack.json") << R"({"id":")" << id << R"(","name":")" << name
                                            << R"(","character":"c","credit":"c"})";
        for (const char* file : files) {
            SampleLibrary::writeWAV(burst(0.4f), folder / file);
        }
    }

    // The page as the Studio gives it room, shown and active, as the user's window is.
    SoundsView& open() {
        page = std::make_unique<SoundsView>(*model);
        page->resize(1060, 780);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return *page;
    }

    // The sound the page edits, as the model holds it now.
    SoundSpec sound() const {
        const auto s = model->board().sound(model->editingSoundID());
        EXPECT_TRUE(s.has_value());
        return s.value_or(SoundSpec());
    }

    // Makes the edited sound's press stroke `layers` (one edit) and forgets the edit's
    // sounds.
    void setPressLayers(std::vector<LayerSpec> layers) {
        model->editStroke([&](StrokeSpec& s) { s.layers = std::move(layers); });
        advance(1);
        started();
    }

    // The buffers the output started since the last call; an audition of the editor
    // wave is a voice holding exactly its samples.
    std::size_t auditions() { return started().size(); }
    bool heardEditorWave() {
        const auto voices = started();
        const std::vector<float>& wave = model->editorWave();
        return voices.size() == 1 && !wave.empty() &&
               std::equal(wave.begin(), wave.end(), voices.front().data);
    }

    std::unique_ptr<SoundsView> page;
};

} // namespace tessul::test
