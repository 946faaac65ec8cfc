#include "StudioFixture.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/PartPicker.h"
#include "ui/controls/Pill.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/ValueSlider.h"
#include "ui/controls/WordSlider.h"
#include "ui/studio/BoardInspector.h"
#include "ui/studio/InspectorTexts.h"
#include "ui/studio/KeysInspector.h"
#include "ui/studio/KeysView.h"
#include "ui/studio/StageDrawing.h"
#include "ui/studio/WrapChips.h"

#include "core/BoardJson.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessul {
namespace {

TEST(InspectorTextsTest, ValuesReadAsTheirTextsAndTheKeySlidersRound) {
    struct Text {
        QString shown;
        const char* expected;
    };
    const Text texts[] = {
        {distanceText(0.999), "84 cm"}, // truncated, not rounded
        {distanceText(0), "25 cm"},
        {distanceText(1), "85 cm"},
        {percentText(0.29), "28 %"}, // 0.29 × 100 is just below 29
        {percentText(0), "0 %"},
        {percentText(0.6), "60 %"},
        {characterText(-0.004), "-0"}, // printf keeps the sign
        {characterText(0.35), "+35"},
        {gainText(0), "+0 dB"},
        {gainText(-6), "-6 dB"},
        {pitchText(-1.5), "-1.5 semitones"},
        {pitchText(12), "+12.0 semitones"},
        {rattleText(0.0499), "none"},
        {rattleText(0.05), "a little"},
        {rattleText(0.4), "noticeable"},
        {rattleText(0.75), "loud"},
        {keyCountText(1), "1 key"},
        {keyCountText(0), "0 keys"},
        {mixedSoundsText(2), "Mixed · 2 sounds"},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(t.shown, QString::fromUtf8(t.expected));
    }
    // Gain is stored in whole decibels and a half goes away from zero, so -2.5 becomes -3 and 2.5
    // becomes 3.
    const std::pair<double, double> gains[] = {{-7.4, -7}, {-2.5, -3}, {2.5, 3}, {0.49, 0}};
    for (const auto& [dragged, stored] : gains) {
        EXPECT_EQ(roundedGain(dragged), stored) << dragged;
    }
    // Pitch is stored in half semitones: 0.3 is 0.6 of a step and goes up to 0.5, while 0.2 is 0.4
    // of a step and falls to 0. A tie again goes away from zero, so -0.75 becomes -1.
    const std::pair<double, double> pitches[] = {
        {11.8, 12}, {0.3, 0.5}, {0.2, 0}, {-0.75, -1}, {0.25, 0.5}};
    for (const auto& [dragged, stored] : pitches) {
        EXPECT_EQ(roundedPitch(dragged), stored) << dragged;
    }
}

class InspectorTest : public test::StudioTest {
protected:
    // The counter is connected after open(), so board changes made while the studio opens are not
    // counted and a test starts from zero.
    void SetUp() override {
        open();
        QObject::connect(model.get(), &AppModel::boardChanged, [this] { ++boardChanges_; });
    }

    // The tab must be switched before the inspector is asked for, because inspector() is cast to
    // the type that belongs to that tab; qobject_cast gives null for another type. Calling this
    // again also brings the Keys tab back to the front.
    KeysInspector* keysInspector() {
        page<KeysView>()->setInspectorTab(0);
        return qobject_cast<KeysInspector*>(page<KeysView>()->inspector());
    }
    BoardInspector* boardInspector() {
        page<KeysView>()->setInspectorTab(1);
        return qobject_cast<BoardInspector*>(page<KeysView>()->inspector());
    }

    // Clicks the middle of the segment, so the choice goes through the pill's own mouse handling
    // and not through a setter.
    static void choose(Pill* pill, int index) {
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->segmentRect(index).center().toPoint());
    }

    // The voices started from now until `count` have been heard (or 5 s have passed),
    // and whether a bank was installed before the first of them.
    struct Heard {
        std::vector<test::StartedVoice> voices;
        bool newBankFirst = false;
    };
    // Call this directly after the edit: a bank installed before the connection below is not seen,
    // and the wait would then run to its limit. On a timeout it returns what it has, so the caller
    // has to check both the number of voices and newBankFirst.
    Heard listen(std::size_t count) {
        Heard heard;
        bool installed = false;
        auto connection = QObject::connect(model.get(), &AppModel::bankInstalled, [&] {
            installed = true;
            // This is true only if no voice had been collected when a bank arrived. Once true it
            // stays true, so a second bank during the phrase does not undo it.
            heard.newBankFirst = heard.newBankFirst || heard.voices.empty();
        });
        // The wait needs both the bank and the voices; enough voices alone do not end it. Since
        // started() hands over the voices since its last call, they are appended here and not
        // assigned.
        test::pumpUntil(
            [&] {
                const auto now = started();
                heard.voices.insert(heard.voices.end(), now.begin(), now.end());
                return installed && heard.voices.size() >= count;
            },
            std::chrono::milliseconds(5000));
        // The handler refers to local variables of this function, so it must be gone before they
        // are.
        QObject::disconnect(connection);
        return heard;
    }

    int boardChanges_ = 0;
};

// The title describes the selection as it was made, while the count covers just the keys that the
// layout has. With codes 0 and 999 the title says "2 keys" and the count "1 key", as no key has
// code 999. The stabiliser control shows when the selection reaches a stabilised key such as the
// space bar, and stays hidden for plain letters. isVisibleTo asks about the control within the
// inspector, whatever the state of the window.
TEST_F(InspectorTest, TheTitleAndCountSayWhatTheSelectionCovers) {
    KeysInspector* inspector = keysInspector();
    struct Case {
        KeySelection selection;
        const char* title;
        const char* count;
        bool stabilisers;
    };
    const Case cases[] = {
        {KeySelection::group(KeyGroup::space), "Space", "1 key", true},
        {KeySelection::keys({0}), "Key A", "1 key", false},
        {KeySelection::keys({49}), "Key space bar", "1 key", true},
        {KeySelection::keys({0, 1, 2}), "3 keys", "3 keys", false},
        {KeySelection::keys({}), "0 keys", "0 keys", false},
        {KeySelection::keys({0, 999}), "2 keys", "1 key", false},
        {KeySelection::keys({999}), "Key not on this layout", "0 keys", false},
        {KeySelection::sound("mods"), "Keys using Modifiers", "10 keys", true},
        {KeySelection::sound("gone"), "Keys using this sound", "0 keys", false},
        {KeySelection::all(), "All keys", "77 keys", true},
        {KeySelection::stabilisers(), "Stabilisers", "5 keys", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model->setSelection(c.selection);
        EXPECT_EQ(inspector->title()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(inspector->count()->text(), QString::fromUtf8(c.count));
        EXPECT_EQ(inspector->stabilisers()->isVisibleTo(inspector), c.stabilisers);
    }
    // Going through all these selections must not count as editing the board.
    EXPECT_EQ(boardChanges_, 0);
}

TEST_F(InspectorTest, TheSoundPickerOffersMixedUnlessOneSoundIsSelected) {
    KeysInspector* inspector = keysInspector();
    model->setSelection(KeySelection::all());
    PopUpMenu* picker = inspector->soundPicker();
    EXPECT_EQ(picker->currentText(), "Mixed · 5 sounds");
    EXPECT_EQ(picker->count(), 6);
    EXPECT_FALSE(inspector->editSound()->isVisibleTo(inspector));
    // Each sound shows its swatch 10 points wide; "Mixed" none.
    EXPECT_TRUE(picker->itemIcon(0).isNull());
    for (int i = 1; i < picker->count(); ++i) {
        const QImage icon = picker->itemIcon(i).pixmap(picker->iconSize()).toImage();
        int left = icon.width();
        int right = -1;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                if (qAlpha(icon.pixel(x, y)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_NEAR((right - left + 1) / icon.devicePixelRatio(), 10, 0.5) << "entry " << i;
    }
    picker->activated(0); // "Mixed" stands for what is there: nothing changes
    EXPECT_EQ(boardChanges_, 0);

    const auto entry =
        std::find(inspector->soundValues().begin(), inspector->soundValues().end(), "space");
    picker->activated(static_cast<int>(entry - inspector->soundValues().begin()));
    EXPECT_EQ(model->usage("space"), 77);
    EXPECT_EQ(picker->currentText(), "Space bar");
    EXPECT_EQ(picker->count(), 5);
    ASSERT_TRUE(inspector->editSound()->isVisibleTo(inspector));

    QTest::mouseClick(inspector->editSound(), Qt::LeftButton);
    EXPECT_EQ(model->editingSoundID(), "space");
    EXPECT_EQ(model->studioTab(), StudioTab::sounds);
}

// No selection is made here: the edits land on the alphas group, which is what the studio has
// selected after opening. The drag ends at -7.4 and is stored as -7, and the label shows the
// stored value and not the dragged one.
TEST_F(InspectorTest, AVolumeDragStoresWholeDecibelsInOneStepAndPlaysOnePhraseFromTheNewBank) {
    KeysInspector* inspector = keysInspector();
    const Board before = model->board();
    test::dragSlider(inspector->volume()->slider(), -7.4);
    EXPECT_EQ(model->board().groups.at(KeyGroup::alphas).gainDb, -7);
    EXPECT_EQ(inspector->volume()->valueText(), "-7 dB");

    const Heard heard = listen(15);
    EXPECT_TRUE(heard.newBankFirst) << "the phrase began before the edit's bank was made";
    // Fifteen voices make one phrase. The extra 300 ms give a second phrase time to start, and its
    // voices would push the total in the next check above fifteen.
    test::pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(heard.voices.size() + started().size(), 15u) << "one phrase";
    for (std::size_t i = 0; i < heard.voices.size(); ++i) {
        EXPECT_FALSE(poolOf(heard.voices[i].data).empty()) << "note " << i;
    }

    // The whole board is compared, so a drag that left several steps behind, or changed something
    // besides the gain, would fail here.
    model->undo();
    EXPECT_EQ(model->board(), before) << "one drag, one undo step";

    // 11.8 is 23.6 half semitones, which rounds to 24 and is stored as 12.0.
    test::dragSlider(inspector->pitch()->slider(), 11.8);
    EXPECT_EQ(model->board().groups.at(KeyGroup::alphas).pitch, 12.0);
    EXPECT_EQ(inspector->pitch()->valueText(), "+12.0 semitones");
}

// Which sliders play the preview phrase when let go, each on a model of its own so that
// no phrase runs into the next case.
struct ReleaseCase {
    const char* name;
    // Chooses the tab and has to agree with the View given to sliderOf, since a mismatch would
    // make its cast null.
    bool boardInspector;
    // Takes a plain QWidget so that sliders of both inspectors fit in one table.
    Slider* (*slider)(QWidget* inspector);
    double to;
    bool plays;
    void (*prepare)(AppModel&) = nullptr; // what makes the slider shown
};

// The getter is a template argument, so each combination becomes an ordinary function with the
// signature that ReleaseCase::slider needs.
template <typename View, typename Control, Control* (View::*get)() const>
Slider* sliderOf(QWidget* inspector) {
    return (qobject_cast<View*>(inspector)->*get)()->slider();
}

class SliderReleaseTest : public InspectorTest,
                          public ::testing::WithParamInterface<ReleaseCase> {};

// The order matters: prepare may assign to the selected keys, so the selection comes first, and
// the inspector is fetched once the model is in its final state. Voices started by these steps are
// then drained, so what is heard afterwards comes from the drag.
TEST_P(SliderReleaseTest, LettingGoPlaysThePhraseFromTheNewBankOnlyWhereItShould) {
    const ReleaseCase& c = GetParam();
    model->setSelection(KeySelection::all());
    if (c.prepare) {
        c.prepare(*model);
    }
    QWidget* inspector = c.boardInspector ? static_cast<QWidget*>(boardInspector())
                                          : static_cast<QWidget*>(keysInspector());
    test::pumpFor(std::chrono::milliseconds(50));
    started(); // forget what played before
    Slider* slider = c.slider(inspector);
    // A slider that is hidden in this state stops the case here, before a drag that would prove
    // nothing.
    ASSERT_TRUE(slider->isVisibleTo(inspector));
    test::dragSlider(slider, c.to);
    if (c.plays) {
        // Three voices are enough to show that the phrase began; its full length is checked in the
        // volume test.
        const Heard heard = listen(3);
        EXPECT_TRUE(heard.newBankFirst) << "the phrase began before the edit's bank was made";
        ASSERT_GE(heard.voices.size(), 3u);
        for (const auto& voice : heard.voices) {
            EXPECT_FALSE(poolOf(voice.data).empty());
        }
    } else {
        // Silence has no event to wait for, so the test gives a phrase a fixed time in which to
        // begin.
        test::pumpFor(std::chrono::milliseconds(300));
        EXPECT_TRUE(started().empty());
    }
}

// The pan slider is hidden until the selected keys have a pan of their own, so its case first
// assigns 0.0. The last argument names the cases; GoogleTest wants such names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderReleaseTest,
    ::testing::Values(
        ReleaseCase{"Pitch", false, sliderOf<KeysInspector, ValueSlider, &KeysInspector::pitch>, -3,
                    true},
        ReleaseCase{"WireRattle", false,
                    sliderOf<KeysInspector, ValueSlider, &KeysInspector::rattle>, 0.8, true},
        ReleaseCase{"Pan", false, sliderOf<KeysInspector, WordSlider, &KeysInspector::pan>, 0.5,
                    false, [](AppModel& m) { m.assign([](Assignment& a) { a.pan = 0.0; }); }},
        ReleaseCase{"Variation", true,
                    sliderOf<BoardInspector, ValueSlider, &BoardInspector::variation>, 0.2, true},
        ReleaseCase{"Depth", true, sliderOf<BoardInspector, ValueSlider, &BoardInspector::depth>,
                    0.5, true},
        ReleaseCase{"Snap", true, sliderOf<BoardInspector, ValueSlider, &BoardInspector::snap>,
                    -0.5, true},
        ReleaseCase{"SpeedSensitivity", true,
                    sliderOf<BoardInspector, ValueSlider, &BoardInspector::speedSensitivity>, 0.2,
                    false},
        ReleaseCase{"Distance", true,
                    sliderOf<BoardInspector, ValueSlider, &BoardInspector::distance>, 0.9, false},
        ReleaseCase{"Width", true, sliderOf<BoardInspector, ValueSlider, &BoardInspector::width>,
                    0.1, false}),
    [](const ::testing::TestParamInfo<ReleaseCase>& param) { return param.param.name; });

// A pan of 0.0 and no pan are different states: the first is a centred position of the key's own,
// the second leaves it to the layout. "Custom" therefore writes 0.0 at once, and this is what
// makes the slider appear.
TEST_F(InspectorTest, PositionAndReleaseWriteTheSelectedKeysOwnEntries) {
    KeysInspector* inspector = keysInspector();
    model->setSelection(KeySelection::keys({0, 1}));
    EXPECT_EQ(inspector->position()->selectedIndex(), 0);
    EXPECT_FALSE(inspector->pan()->isVisibleTo(inspector));

    choose(inspector->position(), 1); // "Custom": centred
    for (const char* key : {"0", "1"}) {
        EXPECT_EQ(model->board().keys.at(key).pan, 0.0) << key;
    }
    ASSERT_TRUE(inspector->pan()->isVisibleTo(inspector));
    test::dragSlider(inspector->pan()->slider(), 0.5);
    // value_or(9) turns a missing pan into a failed comparison. The tolerance allows for a drag
    // that ends near 0.5 and not exactly on it.
    EXPECT_NEAR(model->board().keys.at("1").pan.value_or(9), 0.5, 0.02);

    choose(inspector->position(), 0); // "From the layout"
    // at() throws for a missing entry, so this also needs the keys' entries to remain with just
    // the pan cleared.
    for (const char* key : {"0", "1"}) {
        EXPECT_FALSE(model->board().keys.at(key).pan) << key;
    }
    EXPECT_FALSE(inspector->pan()->isVisibleTo(inspector));

    choose(inspector->release(), 1);
    EXPECT_EQ(model->board().keys.at("0").release, ReleaseMode::on);
    EXPECT_EQ(inspector->release()->selectedIndex(), 1);
}

// Key 0 belongs to the alphas and first gets an entry of its own, so the reset has something to
// drop at both levels.
TEST_F(InspectorTest, ResetOnAGroupKeepsItsSoundAndDropsItsKeysOwnEntries) {
    KeysInspector* inspector = keysInspector();
    model->setSelection(KeySelection::group(KeyGroup::alphas));
    model->assign([](Assignment& a) {
        a.sound = "mods";
        a.gainDb = -5;
        a.pitch = 2;
        a.pan = 0.3;
        a.release = ReleaseMode::on;
    });
    model->assignSound("space", 0);
    QTest::mouseClick(inspector->reset(), Qt::LeftButton);
    // The comparison covers the whole assignment: gain, pitch, pan and release must all be back at
    // their defaults, with "mods" kept.
    EXPECT_EQ(model->board().groups.at(KeyGroup::alphas), (Assignment{"mods"}));
    EXPECT_FALSE(model->board().keys.contains("0"));
    EXPECT_EQ(inspector->volume()->valueText(), "+0 dB");
}

// Picking the plate that the board already has is no edit, so it must not make a copy of the
// built-in board; the first real change does.
TEST_F(InspectorTest, BuildPartsAndFoamsAreBoardEditsOfOneMemberEach) {
    BoardInspector* inspector = boardInspector();
    const Plate plate = model->board().build.plate;
    inspector->platePicker()->menu()->activated(static_cast<int>(plate)); // what it has
    EXPECT_EQ(boardChanges_, 0);
    inspector->platePicker()->menu()->activated(static_cast<int>(Plate::brass));
    EXPECT_EQ(model->board().build.plate, Plate::brass);
    EXPECT_FALSE(model->board().builtIn) << "the first edit made the user's copy";

    WrapChips* foams = inspector->foams();
    const int tape = static_cast<int>(Foam::tapeMod);
    const int caseFoam = static_cast<int>(Foam::caseFoam);
    // Copied before the clicks, so the checks below hold against the foams that the board began
    // with.
    const std::set<Foam> had = model->board().build.foams;
    QTest::mouseClick(foams->chip(tape), Qt::LeftButton);
    QTest::mouseClick(foams->chip(caseFoam), Qt::LeftButton);
    EXPECT_TRUE(model->board().build.foams.contains(Foam::tapeMod));
    EXPECT_TRUE(foams->isOn(tape));
    // The second click takes the tape back to its first state, while the case foam, clicked once,
    // stays reversed. A click must therefore change its own foam and leave the others in place.
    QTest::mouseClick(foams->chip(tape), Qt::LeftButton);
    EXPECT_EQ(model->board().build.foams.contains(Foam::tapeMod), had.contains(Foam::tapeMod));
    EXPECT_EQ(model->board().build.foams.contains(Foam::caseFoam), !had.contains(Foam::caseFoam));
    EXPECT_EQ(foams->isOn(caseFoam), !had.contains(Foam::caseFoam));
}

// The stage belongs to the settings and not to the board. The test moves several of its controls
// and shows at the end that the board, its undo history and the change counter are untouched.
TEST_F(InspectorTest, TheStageIsWrittenAsASettingWithoutAnUndoStep) {
    BoardInspector* inspector = boardInspector();
    const Board before = model->board();
    // Reads the setting back and decodes it, so the last comparison is with what was stored and
    // not with the model's copy in memory.
    auto stored = [this] {
        return BoardJson::decodeStage(
            model->defaults().value(QStringLiteral("stage")).toByteArray().toStdString());
    };

    test::dragSlider(inspector->distance()->slider(), 1);
    EXPECT_DOUBLE_EQ(model->stage().distance, 1);
    EXPECT_EQ(inspector->distance()->valueText(), "85 cm");
    test::dragSlider(inspector->width()->slider(), 0);
    EXPECT_DOUBLE_EQ(model->stage().width, 0);
    inspector->room()->activated(2);
    EXPECT_EQ(model->stage().room, Room::studio);
    const bool mat = model->stage().deskMat;
    QTest::mouseClick(inspector->deskMat(), Qt::LeftButton);
    EXPECT_EQ(model->stage().deskMat, !mat);

    // Dragging the keyboard in the drawing down by its whole travel brings it nearest.
    StageDrawing* drawing = inspector->stageDrawing();
    // The pixel distances used below are meant for a drawing of this height.
    ASSERT_EQ(drawing->height(), 120);
    // The keyboard starts at the far end because the slider above left the distance at 1. Without
    // that, the check after the short move would not hold.
    const QPoint bar = drawing->currentGeometry().keyboard.center().toPoint();
    QTest::mousePress(drawing, Qt::LeftButton, {}, bar);
    QTest::mouseMove(drawing, bar + QPoint(0, 5)); // under the threshold: nothing yet
    EXPECT_DOUBLE_EQ(model->stage().distance, 1);
    QTest::mouseMove(drawing, bar + QPoint(0, 30));
    QTest::mouseRelease(drawing, Qt::LeftButton, {}, bar + QPoint(0, 30));
    EXPECT_DOUBLE_EQ(model->stage().distance, 0);

    EXPECT_EQ(stored(), model->stage());
    EXPECT_EQ(model->board(), before);
    EXPECT_FALSE(model->canUndo());
    EXPECT_EQ(boardChanges_, 0);
}

// The earphone caption needs both headphones and the first placement; changing either one gives
// the panned text. The placement is set back before the switch to speakers, so that the output
// alone causes the last change.
TEST_F(InspectorTest, TheStageCaptionSaysHowKeysArePlaced) {
    BoardInspector* inspector = boardInspector();
    const QString earphones = QStringLiteral("Earphones: keys are placed outside your head.");
    const QString panned = QStringLiteral("Speakers or Close: keys are panned left to right.");
    model->setOutputKind(OutputKind::headphones);
    choose(inspector->placement(), 0);
    EXPECT_EQ(inspector->stageCaption()->text(), earphones);
    choose(inspector->placement(), 1);
    EXPECT_EQ(model->stage().placement, Placement::close);
    EXPECT_EQ(inspector->stageCaption()->text(), panned);
    choose(inspector->placement(), 0);
    model->setOutputKind(OutputKind::speakers);
    EXPECT_EQ(inspector->stageCaption()->text(), panned);
}

} // namespace
} // namespace tessul
