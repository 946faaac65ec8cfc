// Recording the keyboard and importing a recording through the Studio, on the fake
// microphone fed real keystrokes of the spring pack: the sidebar opens the record
// sheet, Done brings the import sheet once the record sheet has gone, "Make a sound"
// shows the new sound on the Sounds page; errors show over the sheet; and closing the
// Studio takes its sheets along as Cancel would.
#include "SpringTyping.h"
#include "StudioFixture.h"

#include "ui/studio/ImportSheet.h"
#include "ui/studio/RecordSheet.h"
#include "ui/studio/StudioSidebar.h"
#include "ui/studio/sounds/LayersCard.h"
#include "ui/studio/sounds/SoundHeader.h"
#include "ui/studio/sounds/SoundsView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tessul {
namespace {

class StudioRecordingTest : public test::StudioTest {
protected:
    // A failed assertion here returns from this helper only, and the test goes on; the tests
    // therefore check the sheet they expect next. The title is decoded as UTF-8 because of its
    // "…".
    void clickStart(const char* title) {
        QToolButton* button = window->sidebar()->startButton(QString::fromUtf8(title));
        ASSERT_NE(button, nullptr) << title;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Null both when the window has no such sheet and when the sheet is of another type, so one
    // null check covers both.
    RecordSheet* recordSheet() const { return qobject_cast<RecordSheet*>(window->recordSheet()); }
    ImportSheet* importSheet() const { return qobject_cast<ImportSheet*>(window->importSheet()); }

    // Mono samples on the first of the fake microphone's two channels.
    void hear(const std::vector<float>& mono) {
        // Samples are interleaved, left then right: sample i goes to 2 × i, and the odd places
        // stay 0, a silent second channel.
        std::vector<float> stereo(2 * mono.size(), 0.0f);
        for (std::size_t i = 0; i < mono.size(); ++i) {
            stereo[2 * i] = mono[i];
        }
        input->push(stereo);
    }
};

TEST_F(StudioRecordingTest, RecordingTheKeyboardEndsAsASoundOnTheSoundsPage) {
    // Starts as true so that the check below also fails if the factory never runs.
    bool recordSheetShownAtImport = true;
    StudioParts parts;
    // Wraps the usual factory to look at the record sheet at the very moment the import sheet is
    // made; after settle() it would be too late to tell which came first.
    parts.importSheet = [this, &recordSheetShownAtImport](AppModel& m, QWidget* parent) {
        const QDialog* record = window->recordSheet();
        recordSheetShownAtImport = record != nullptr && record->isVisible();
        return makeImportSheet(m, parent);
    };
    open(std::move(parts));
    clickStart("Record my keyboard…");
    RecordSheet* record = recordSheet();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isVisible());
    EXPECT_TRUE(window->showRecorder());
    QTest::mouseClick(record->actionButton(), Qt::LeftButton);
    // Recording begins some time after the click, so the event loop runs until the model reports
    // it, and only then is the microphone fed.
    ASSERT_TRUE(test::pumpUntil([&] { return model->recording(); }));
    hear(test::springTyping(12));
    // The same button now ends the recording. The change of sheets is finished by posted events,
    // so settle() has to run before the sheets are looked at.
    QTest::mouseClick(record->actionButton(), Qt::LeftButton);
    settle();

    EXPECT_FALSE(window->showRecorder());
    EXPECT_FALSE(recordSheet());
    ImportSheet* import = importSheet();
    ASSERT_NE(import, nullptr) << model->lastError().value_or("").toStdString();
    EXPECT_FALSE(recordSheetShownAtImport) << "the import sheet opened over the record sheet";
    EXPECT_TRUE(import->isVisible());
    EXPECT_EQ(import->nameField()->text(), "My keyboard");
    // A copy, because the strokes are compared after the sheet has been used and has gone.
    const ImportSession offered = *model->importSession();

    QTest::mouseClick(import->makeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(importSheet());
    auto* sounds = page<SoundsView>();
    ASSERT_NE(sounds, nullptr) << "the Sounds page shows the new sound";
    EXPECT_EQ(sounds->header()->nameField()->text(), "My keyboard");
    ASSERT_EQ(sounds->layersCard()->rows().size(), 1u);
    // The new sound is the last in the board's list.
    const SoundSpec& made = model->board().sounds.back();
    ASSERT_EQ(made.press.layers.size(), 1u);
    ASSERT_EQ(made.press.layers[0].samples.size(), offered.strokes.size());
    // Stroke k became sample k of the single layer, in the order offered. What is stored equals
    // the preview exactly, so the user gets what the sheet let them hear.
    for (std::size_t k = 0; k < offered.strokes.size(); ++k) {
        const auto stored = model->library().samples(made.press.layers[0].samples[k]);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, ImportSheet::previewOf(offered.strokes[k].samples)) << k;
    }
}

TEST_F(StudioRecordingTest, AnErrorShowsOverTheRecordSheetWhichStaysReady) {
    // Started by hand so that the fake microphone can be told to fail; open() then keeps this
    // model and doesn't start another.
    start();
    input->startFails = true;
    open();
    clickStart("Record my keyboard…");
    RecordSheet* record = recordSheet();
    ASSERT_NE(record, nullptr);
    QTest::mouseClick(record->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !prompts.alerts.empty(); }));
    // The alert belongs to the sheet and not to the Studio's window, which lies beneath it.
    EXPECT_EQ(prompts.alerts.front().parent, record);
    EXPECT_EQ(prompts.alerts.front().text, "Couldn't start the microphone.");
    // Answering the alert is what clears the model's error.
    prompts.pressOK();
    EXPECT_FALSE(model->lastError());
    EXPECT_TRUE(record->isVisible());
    EXPECT_EQ(record->actionButton()->text(), "Start recording");
    EXPECT_FALSE(record->progressRow()->isVisible());
}

TEST_F(StudioRecordingTest, ClosingTheStudioTakesItsSheetsAlongAsCancelWould) {
    open();
    clickStart("Record my keyboard…");
    RecordSheet* record = recordSheet();
    ASSERT_NE(record, nullptr);
    QTest::mouseClick(record->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return model->recording(); }));
    hear(test::springTyping(3));
    // Closed in the middle of a recording: capture must end, and the silence kept while recording
    // must be lifted, or the keyboard would stay mute.
    window->close();
    settle();
    EXPECT_FALSE(model->recording());
    EXPECT_FALSE(input->capturing());
    EXPECT_EQ(model->silence(), std::nullopt) << "keys sound again";
    EXPECT_FALSE(window->showRecorder());
    EXPECT_FALSE(model->importSession());

    // Opened again, the Studio shows a fresh record sheet.
    window->show();
    clickStart("Record my keyboard…");
    RecordSheet* again = recordSheet();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, record);
    // The countdown starts full and stands still until recording is started; nothing is carried
    // over from the recording cut short.
    EXPECT_EQ(again->remaining(), RecordSheet::countdownSeconds);
    EXPECT_FALSE(again->ticking());
    // Puts the record sheet away first, so that the session below opens its import sheet on a
    // Studio without one.
    again->reject();
    settle();

    // An import sheet's session is abandoned with it.
    model->startSession(test::springTyping(6), "Desk");
    ASSERT_NE(importSheet(), nullptr);
    // A copy, to show after the close that the abandoned session added nothing to the board.
    const Board board = model->board();
    window->close();
    settle();
    EXPECT_FALSE(model->importSession());
    EXPECT_EQ(model->board(), board);
}

TEST_F(StudioRecordingTest, AnImportedRecordingOpensTheImportSheetNamedAfterTheFile) {
    test::TempFolder files;
    const auto file = files.path() / "desk.typing.wav";
    SampleLibrary::writeWAV(test::springTyping(8), file);
    prompts.openAnswer = file;
    open();
    clickStart("Import a recording…");
    ASSERT_TRUE(test::pumpUntil([&] { return !model->importing(); }));
    settle();
    ImportSheet* import = importSheet();
    ASSERT_NE(import, nullptr) << model->lastError().value_or("").toStdString();
    EXPECT_TRUE(import->isVisible());
    EXPECT_EQ(import->nameField()->text(), "desk.typing");
    QTest::mouseClick(import->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(model->importSession());
    EXPECT_FALSE(importSheet());
}

} // namespace
} // namespace tessul
