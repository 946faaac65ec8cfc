// The whole way from the user's keyboard to a new sound, through the Studio's widgets,
// on the private PulseAudio daemon: "Record my keyboard…" opens the record sheet, real
// Model M keystrokes (the spring pack's) played into the default source are recorded
// by the real recorder, Done brings the import sheet, and "Make a sound" shows a sound
// on the Sounds page that plays the kept strokes.
#include "FakePrompts.h"
#include "Paplay.h"
#include "PulseRecordingModel.h"
#include "PulseTesting.h"
#include "SpringTyping.h"

#include "app/AppModel.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "support/WidgetApp.h"
#include "ui/controls/CheckBox.h"
#include "ui/studio/ImportSheet.h"
#include "ui/studio/RecordSheet.h"
#include "ui/studio/StudioSidebar.h"
#include "ui/studio/StudioWindow.h"
#include "ui/studio/sounds/SoundHeader.h"
#include "ui/studio/sounds/SoundsView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace tessul {
namespace {

using namespace std::chrono_literals;

class RecordFlowPulse : public test::SharedPulseSource {
protected:
    void SetUp() override {
        SharedPulseSource::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::widgetApp();
        useSource("mic44.in");
        model_ = test::startPulseRecordingModel(home_);
        ASSERT_TRUE(test::pumpUntil([&] { return !model_->renderPending(); }, 30000ms));
    }

    void TearDown() override {
        studio_.reset(); // the views read the model
        model_.reset();
    }

    test::TempHome home_;
    test::ScopedEnv packs_{"TESSUL_PACKS", TESSUL_PACKS_DIR};
    test::TempFolder folder_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<StudioWindow> studio_;
};

TEST_F(RecordFlowPulse, RecordedKeystrokesBecomeANamedSoundThroughTheStudio) {
    test::FakePrompts prompts;
    studio_ = std::make_unique<StudioWindow>(*model_);
    studio_->resize(1280, 820);
    studio_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(studio_.get()));
    QTest::mouseClick(studio_->sidebar()->startButton(QStringLiteral("Record my keyboard…")),
                      Qt::LeftButton);
    auto* record = qobject_cast<RecordSheet*>(studio_->recordSheet());
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(record));
    QTest::mouseClick(record->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return model_->recording(); }));
    EXPECT_EQ(record->actionButton()->text(), QStringLiteral("Done"));

    // The keyboard, heard through the server.
    const auto file = folder_.path() / "typing.wav";
    ASSERT_TRUE(test::writeFloatWav(file, 48000, 1, test::springTyping(12)));
    float loudest = 0;
    {
        test::Paplay player(file, "mic44");
        ASSERT_TRUE(player.started());
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                loudest = std::max(loudest, record->level());
                return !player.running();
            },
            20000ms));
    }
    test::pumpFor(300ms);
    EXPECT_GT(loudest, 0.05f) << "the meter heard no keystroke";
    QTest::mouseClick(record->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.alerts.empty()) << prompts.alerts.front().text.toStdString();
    EXPECT_FALSE(model_->recording());

    auto* import = qobject_cast<ImportSheet*>(studio_->importSheet());
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(import));
    const ImportSession session = *model_->importSession();
    EXPECT_EQ(import->nameField()->text(), QStringLiteral("My keyboard"));
    EXPECT_GE(session.foundTotal, 12);
    ASSERT_GE(import->rowCount(), 12);

    // Keep all but the first, under a name of the user's own.
    QTest::mouseClick(import->tick(0), Qt::LeftButton);
    import->nameField()->selectAll();
    QTest::keyClicks(import->nameField(), "Desk");
    QTest::mouseClick(import->makeButton(), Qt::LeftButton);
    EXPECT_FALSE(model_->importSession());
    EXPECT_EQ(studio_->importSheet(), nullptr);

    auto* sounds = qobject_cast<SoundsView*>(studio_->page());
    ASSERT_NE(sounds, nullptr) << "the Sounds page shows the new sound";
    EXPECT_EQ(sounds->header()->nameField()->text(), QStringLiteral("Desk"));
    const SoundSpec& made = model_->board().sounds.back();
    EXPECT_EQ(made.name, "Desk");
    EXPECT_EQ(model_->editingSoundID(), made.id);
    ASSERT_EQ(made.press.layers.size(), 1u);
    const std::vector<std::string>& samples = made.press.layers[0].samples;
    ASSERT_EQ(samples.size(), session.strokes.size() - 1);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const auto stored = model_->library().samples(samples[k]);
        ASSERT_TRUE(stored) << samples[k];
        // Stroke k + 1, as its preview played it.
        EXPECT_EQ(*stored, ImportSheet::previewOf(session.strokes[k + 1].samples)) << k;
    }
    EXPECT_FALSE(model_->editorWave().empty()) << "the new sound renders";
}

} // namespace
} // namespace tessul
