// The import sheet on the real model, over a session cut from real keystrokes of the
// spring pack: what it shows, how its ticks and name edit the live session, what its
// play buttons audition, and what making a sound, cancelling and a changed session do.
#include "SpringTyping.h"
#include "ViewFixture.h"

#include "ui/controls/CheckBox.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/WrappedLabel.h"
#include "ui/studio/ImportSheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tessul {
namespace {

using namespace std::chrono_literals;

// Each test starts with a live session in the model and a visible window to own the sheet, but
// with no sheet yet. Tests may change the session first and then call open(), which leaves the
// sheet in sheet_ for the helpers.
class ImportSheetTest : public test::ViewTest {
protected:
    void SetUp() override {
        start();
        owner_ = std::make_unique<QWidget>();
        owner_->resize(800, 600);
        showAndWait(*owner_);
        model->startSession(test::springTyping(20), "My keyboard");
        ASSERT_TRUE(model->importSession()) << model->lastError().value_or("").toStdString();
        // The tests address rows by number, up to the fourth, and need more rows than the list can
        // show at once, so too short a session stops them here.
        ASSERT_GE(model->importSession()->strokes.size(), 12u);
    }

    // The sheet blocks only its owner and runs no loop of its own, so the test goes on and can
    // press its buttons. A sheet from an earlier call must be deleted first, because the pointer
    // is overwritten.
    ImportSheet& open() {
        sheet_ = new ImportSheet(*model, owner_.get());
        sheet_->setWindowModality(Qt::WindowModal);
        sheet_->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet_));
        return *sheet_;
    }

    // Closing hides the sheet and does not delete it, so it can still be asked here. Call this
    // only while sheet_ points to a living sheet.
    bool closed() const { return !sheet_->isVisible(); }
    const ImportSession& session() const { return *model->importSession(); }

    // The voice started last, once the sampler has taken it from its queue.
    SamplerCore::Voice newestVoice() {
        // Asks for no frames, so the voice is still at its start when it is read.
        output->pull(0);
        const SamplerCore& core = model->sound().core();
        for (int i = 0; i < SamplerCore::slotCount; ++i) {
            const auto& v = core.slot(i);
            // A voice's order is the count of keys started when it began, so the newest one
            // carries the current total. Slots without data are skipped, and if none matches an
            // empty voice comes back.
            if (v.data && v.order == static_cast<std::uint64_t>(core.keysStarted())) {
                return v;
            }
        }
        return {};
    }
    // Copies the samples, so they can still be compared after the slot has gone to another voice.
    static std::vector<float> samplesOf(const SamplerCore::Voice& voice) {
        return {voice.data, voice.data + voice.length};
    }

    std::unique_ptr<QWidget> owner_;
    ImportSheet* sheet_ = nullptr; // deleted by the test or with its window
};

TEST_F(ImportSheetTest, ShowsTheCountsTheNameAndOneTickedRowPerStrokeThatScroll) {
    ImportSession edited = session();
    edited.foundTotal = 40;
    edited.strokes[0].snrDb = 34.6;
    edited.strokes[1].snrDb = 30.49;
    model->setImportSession(edited);
    open();
    EXPECT_EQ(sheet_->header()->text(),
              QString::asprintf("Found 40 keystrokes. These are the %d cleanest; untick any you "
                                "don't like.",
                                static_cast<int>(edited.strokes.size())));
    EXPECT_EQ(sheet_->nameField()->text(), QStringLiteral("My keyboard"));
    EXPECT_EQ(sheet_->nameField()->placeholderText(), QStringLiteral("Name"));
    ASSERT_EQ(sheet_->rowCount(), static_cast<int>(edited.strokes.size()));
    EXPECT_EQ(sheet_->clearText(0)->text(), QStringLiteral("35 dB clear"));
    EXPECT_EQ(sheet_->clearText(1)->text(), QStringLiteral("30 dB clear"));
    for (int i = 0; i < sheet_->rowCount(); ++i) {
        EXPECT_TRUE(sheet_->tick(i)->isChecked()) << i;
        EXPECT_EQ(sheet_->playButton(i)->accessibleName(),
                  QString::asprintf("Play keystroke %d", i + 1));
    }
    EXPECT_TRUE(sheet_->makeButton()->isEnabled());
    EXPECT_EQ(sheet_->width(), 520);
    // More rows than 300 points hold scroll inside the list; the sheet keeps its size.
    EXPECT_EQ(sheet_->list()->height(), 300);
    EXPECT_GT(sheet_->list()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(sheet_->list()->verticalScrollBar()->width(), 10) << "the thin bar of every list";
    const QSize size = sheet_->size();
    sheet_->list()->verticalScrollBar()->setValue(sheet_->list()->verticalScrollBar()->maximum());
    EXPECT_EQ(sheet_->size(), size);
}

TEST_F(ImportSheetTest, TicksAndTheNameEditTheLiveSession) {
    open();
    // A copy, taken while all strokes are still selected; session() itself follows the edits.
    const ImportSession before = session();
    for (int i = 0; i < sheet_->rowCount(); ++i) {
        // All rows start ticked, so one click on each empties the selection.
        QTest::mouseClick(sheet_->tick(i), Qt::LeftButton);
    }
    EXPECT_TRUE(session().selected.empty());
    EXPECT_FALSE(sheet_->makeButton()->isEnabled());
    // The button is disabled by now, and a click on it must leave the session in place.
    QTest::mouseClick(sheet_->makeButton(), Qt::LeftButton);
    EXPECT_TRUE(model->importSession()) << "nothing to make";

    QTest::mouseClick(sheet_->tick(3), Qt::LeftButton);
    EXPECT_EQ(session().selected, (std::set<std::int64_t>{3}));
    EXPECT_TRUE(sheet_->makeButton()->isEnabled());

    sheet_->nameField()->selectAll();
    QTest::keyClicks(sheet_->nameField(), "Desk");
    EXPECT_EQ(session().name, "Desk");
    sheet_->nameField()->selectAll();
    QTest::keyClick(sheet_->nameField(), Qt::Key_Backspace);
    EXPECT_EQ(session().name, "") << "an empty name is the user's to give";
    QTest::keyClick(sheet_->nameField(), Qt::Key_Return);
    EXPECT_FALSE(closed()) << "committing the field does nothing";

    // Only the ticks and the name changed.
    ImportSession expected = before;
    expected.selected = {3};
    expected.name = "";
    // Whole sessions are compared, so an edit that also touched the strokes, the total or the id
    // would fail here.
    EXPECT_EQ(session(), expected);

    // The model's own changes show in place.
    ImportSession changed = session();
    changed.selected = {0, 1};
    changed.name = "Desk";
    // The changed copy keeps its id, so the sheet takes it as its own session and updates its
    // rows. A session with another id would close it.
    model->setImportSession(changed);
    EXPECT_TRUE(sheet_->tick(0)->isChecked());
    EXPECT_FALSE(sheet_->tick(3)->isChecked());
    EXPECT_EQ(sheet_->nameField()->text(), QStringLiteral("Desk"));
}

TEST_F(ImportSheetTest, PlayAuditionsTheStrokeAsItWillBeStoredAndLeavesTheSessionAlone) {
    // Half a second of faint hiss after the stroke, far below -42 dB of its peak.
    ImportSession hissing = session();
    // A reference into the copied session, so the samples pushed below land in hissing. The old
    // length is noted first, to tell later how much of the tail was cut.
    std::vector<float>& stroke = hissing.strokes[2].samples;
    const std::size_t unhissed = stroke.size();
    for (int i = 0; i < 24000; ++i) {
        stroke.push_back(i % 2 ? 1e-5f : -1e-5f);
    }
    model->setImportSession(hissing);
    open();
    const ImportSession before = session();
    QTest::mouseClick(sheet_->playButton(2), Qt::LeftButton);
    const SamplerCore::Voice voice = newestVoice();
    const std::vector<float> played = samplesOf(voice);
    ASSERT_GT(played.size(), 1u);
    // Levelled: -21 dB over its first 40 ms unless its peak would pass -2 dB; the hiss
    // is cut.
    float peak = 0;
    for (const float v : played) {
        peak = std::max(peak, std::fabs(v));
    }
    double power = 0;
    // 1920 samples are 40 ms at 48 kHz. A shorter stroke is measured over its whole length.
    const std::size_t head = std::min<std::size_t>(played.size(), 1920);
    for (std::size_t i = 0; i < head; ++i) {
        power += static_cast<double>(played[i]) * static_cast<double>(played[i]);
    }
    const double rmsDb = 10 * std::log10(power / static_cast<double>(head));
    const double peakDb = 20 * std::log10(peak);
    EXPECT_LE(peakDb, -2 + 1e-3);
    // One of the two limits must be met exactly. A peak 15 dB above the head's level ends at -6
    // dB, so the level reaches -21 dB. A peak 25 dB above it would end at +4 dB, so the peak is
    // held at -2 dB and the level stays at -27 dB.
    EXPECT_TRUE(std::fabs(rmsDb + 21) < 0.01 || std::fabs(peakDb + 2) < 0.01)
        << rmsDb << " dB, peak " << peakDb << " dB";
    EXPECT_LT(played.size(), unhissed + 2400) << "all but a few milliseconds of hiss is cut";
    // At gain 1, as a plain audition of the same buffer plays.
    model->audition(played, 1.0f);
    // The channel gains are compared with those of a known audition at gain 1 and not with fixed
    // numbers, so the test does not depend on how the output spreads a voice over left and right.
    const SamplerCore::Voice plain = newestVoice();
    EXPECT_FLOAT_EQ(voice.gainLeft, plain.gainLeft);
    EXPECT_FLOAT_EQ(voice.gainRight, plain.gainRight);
    QTest::mouseClick(sheet_->playButton(2), Qt::LeftButton);
    EXPECT_EQ(samplesOf(newestVoice()), played) << "the same sound twice";
    EXPECT_EQ(session(), before);

    // The stored sample of that stroke is what was heard.
    ImportSession onlyThat = session();
    // With a single stroke selected, the new sound has one layer with one sample, which can be
    // compared directly with what was played.
    onlyThat.selected = {2};
    onlyThat.name = "Desk";
    model->setImportSession(onlyThat);
    QTest::mouseClick(sheet_->makeButton(), Qt::LeftButton);
    const SoundSpec& made = model->board().sounds.back();
    ASSERT_EQ(made.press.layers.size(), 1u);
    ASSERT_EQ(made.press.layers[0].samples.size(), 1u);
    const auto stored = model->library().samples(made.press.layers[0].samples[0]);
    ASSERT_TRUE(stored);
    // Equal sample by sample, without a tolerance: what the play button sounds and what is stored
    // must go through the same trimming and levelling.
    EXPECT_EQ(*stored, played);
}

TEST_F(ImportSheetTest, MakeASoundAddsTheNamedSoundOfTheTickedStrokesAndOpensIt) {
    open();
    // Counted before the button is pressed, since making the sound ends the session.
    const std::size_t offered = session().strokes.size();
    const std::size_t soundsBefore = model->board().sounds.size();
    sheet_->nameField()->selectAll();
    QTest::keyClicks(sheet_->nameField(), "Desk");
    QTest::mouseClick(sheet_->makeButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(model->importSession());
    ASSERT_EQ(model->board().sounds.size(), soundsBefore + 1);
    const SoundSpec& made = model->board().sounds.back();
    EXPECT_EQ(made.name, "Desk");
    EXPECT_EQ(model->editingSoundID(), made.id);
    EXPECT_EQ(model->studioTab(), StudioTab::sounds);
    std::vector<std::string> names;
    for (const SampleInfo& info : model->library().userSamples()) {
        names.push_back(info.name);
    }
    ASSERT_EQ(names.size(), offered);
    // The samples are numbered from 1 in the order of the strokes, after the name typed in the
    // sheet and not the one the session started with.
    for (std::size_t i = 0; i < offered; ++i) {
        EXPECT_EQ(names[i], "Desk " + std::to_string(i + 1));
    }
    ASSERT_EQ(made.press.layers.size(), 1u);
    EXPECT_EQ(made.press.layers[0].samples.size(), offered);
}

TEST_F(ImportSheetTest, EveryOtherWayOfClosingAbandonsTheSessionAndStoresNothing) {
    struct Way {
        const char* what;
        std::function<void()> close;
    };
    // The functions read sheet_ when they are called, so each one acts on the sheet opened for its
    // own round.
    const Way ways[] = {
        {"Cancel", [this] { QTest::mouseClick(sheet_->cancelButton(), Qt::LeftButton); }},
        {"Esc", [this] { QTest::keyClick(sheet_, Qt::Key_Escape); }},
        {"the title-bar button", [this] { sheet_->close(); }},
        {"its window closing", [this] { owner_->close(); }},
    };
    const ImportSession offered = session();
    const Board board = model->board();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // The round before has ended the session and the owner may have been closed, so both are
        // brought back before the next sheet opens.
        model->setImportSession(offered);
        owner_->show();
        open();
        way.close();
        EXPECT_TRUE(closed());
        EXPECT_FALSE(model->importSession());
        EXPECT_EQ(model->board(), board);
        EXPECT_TRUE(model->library().userSamples().empty());
        // The closed sheet still exists as a child of the owner. Deleting it here leaves one sheet
        // per round, and the next change of session meets no old one.
        delete sheet_;
        sheet_ = nullptr;
    }
}

TEST_F(ImportSheetTest, OneSheetShowsOneSession) {
    open();
    const UUID first = session().id;
    EXPECT_EQ(sheet_->sessionID(), first);

    // A new session replaces this sheet without being abandoned by it.
    model->startSession(test::springTyping(14), "Again");
    ASSERT_TRUE(model->importSession());
    EXPECT_NE(session().id, first);
    EXPECT_TRUE(closed());
    EXPECT_EQ(session().name, "Again");
    ASSERT_TRUE(sheet_);
    // The session now belongs to another sheet. The empty pull lets the sampler take up whatever
    // is queued, so the key count is current both before and after the second preview.
    sheet_->preview(0);
    output->pull(0);
    const auto voices = model->sound().core().keysStarted();
    sheet_->preview(0);
    output->pull(0);
    EXPECT_EQ(model->sound().core().keysStarted(), voices) << "a stale sheet plays nothing";
    delete sheet_;
    sheet_ = nullptr;

    // The session's end closes its sheet.
    open();
    // Ending the session from the model's side must close the sheet too, without a button being
    // pressed.
    model->setImportSession(std::nullopt);
    EXPECT_TRUE(closed());
}

} // namespace
} // namespace tessul
