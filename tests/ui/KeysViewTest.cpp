/*
 * Drives the keys page of the studio with synthetic mouse and drop events, then reads the outcome
 * from two sides: the model's selection, board and undo state, and what the caps, chips and
 * palette buttons show. The fixture opens the studio, finds the page and only then starts counting
 * the model's board changes, so a test can tell a new selection from an edit of the board. Caps
 * and sound buttons are looked up by code or id at each use. Tests of undo let time pass between
 * edits, because edits close together would share a step.
 */
#include "ui/studio/KeysView.h"
#include "StudioFixture.h"
#include "ui/controls/Chip.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/studio/FlowChips.h"
#include "ui/studio/KeyCap.h"
#include "ui/studio/KeyboardMap.h"
#include "ui/studio/SoundButton.h"

#include <QDrag>
#include <QMimeData>

#include <gtest/gtest.h>

#include <set>

namespace tessul {
namespace {

// The codes that caps carry. Written as text, a code is also the key of the board's own map, so
// the settings of kA are found under "0".
constexpr std::int64_t kA = 0;
constexpr std::int64_t kS = 1;
constexpr std::int64_t kD = 2;

class KeysViewTest : public test::StudioTest {
protected:
    void SetUp() override {
        open();
        keys_ = page<KeysView>();
        ASSERT_NE(keys_, nullptr);
        // Connected after open(), so changes made while the studio opens are not counted.
        QObject::connect(model.get(), &AppModel::boardChanged, [this] { ++boardChanges_; });
    }

    // Searches the map's current caps on each call, so no pointer outlives a change of layout
    // here. An unknown code records a failure and gives null; it does not end the test.
    KeyCap* cap(std::int64_t code) const {
        for (KeyCap* c : keys_->keyboardMap()->caps()) {
            if (c->key().code == code) {
                return c;
            }
        }
        ADD_FAILURE() << "no cap " << code;
        return nullptr;
    }

    // Takes the getter as a member pointer, so one loop serves both isSelected and isLit. Caps
    // without a code go in as -1: if one is wrongly selected or lit, the comparison fails instead
    // of passing over it.
    std::set<std::int64_t> codesWhere(bool (KeyCap::*state)() const) const {
        std::set<std::int64_t> out;
        for (KeyCap* c : keys_->keyboardMap()->caps()) {
            if ((c->*state)()) {
                out.insert(c->key().code.value_or(-1));
            }
        }
        return out;
    }

    SoundButton* soundButton(const std::string& id) const {
        for (SoundButton* b : keys_->soundButtons()) {
            if (b->id() == id) {
                return b;
            }
        }
        ADD_FAILURE() << "no sound button " << id;
        return nullptr;
    }

    // Drags `mime` over the cap and drops it there, as a drag from the palette ends.
    static void drop(KeyCap* target, const QMimeData* mime) {
        const QPointF at = QRectF(target->rect()).center();
        // The enter event has to come first, since Qt gives a drop to the widget that accepted the
        // drag before it.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
    }

    KeysView* keys_ = nullptr;
    int boardChanges_ = 0;
};

TEST_F(KeysViewTest, ClicksAndShiftClicksOnCapsMakeTheSelection) {
    using Keys = KeySelection::Keys;
    struct Step {
        const char* what;
        std::function<void()> act;
        KeySelection expected;
    };
    // Returns the click instead of making it. The cap is looked up when the step runs, not when
    // the table is built.
    auto click = [this](std::int64_t code, Qt::KeyboardModifiers modifiers = {}) {
        return [this, code, modifiers] { QTest::mouseClick(cap(code), Qt::LeftButton, modifiers); };
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // The steps share one model and each starts from the selection the one before left, so their
    // order matters: {0}, {0}, {0, 1}, {1}, {}, the Alphas group, {2}.
    const Step steps[] = {
        {"a click picks the key", click(kA), KeySelection::keys({kA})},
        {"the same click again keeps it", click(kA), KeySelection::keys({kA})},
        {"shift adds", click(kS, shift), KeySelection::keys({kA, kS})},
        {"shift removes", click(kA, shift), KeySelection::keys({kS})},
        {"down to an empty set", click(kS, shift), KeySelection::keys(Keys{})},
        {"a chip picks its group",
         [this] { QTest::mouseClick(keys_->chips()->chipTitled("Alphas"), Qt::LeftButton); },
         KeySelection::group(KeyGroup::alphas)},
        {"shift on a group replaces it", click(kD, shift), KeySelection::keys({kD})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(model->selection(), step.expected);
        // selectedKeys turns a group into its codes, so the same check on the caps serves sets of
        // keys and groups.
        const std::vector<std::int64_t> covered = model->selectedKeys();
        EXPECT_EQ(codesWhere(&KeyCap::isSelected),
                  std::set<std::int64_t>(covered.begin(), covered.end()));
    }
    // Selecting is not an edit of the board.
    EXPECT_EQ(boardChanges_, 0);
}

TEST_F(KeysViewTest, ChipsAreOnOnlyForTheirOwnSelection) {
    FlowChips* chips = keys_->chips();
    QTest::mouseClick(chips->chipTitled("Alphas"), Qt::LeftButton);
    // Alphas was on just before, so this also shows that the earlier chip goes out. All is entry
    // 0.
    QTest::mouseClick(chips->chipTitled("All"), Qt::LeftButton);
    EXPECT_EQ(model->selection(), KeySelection::all());
    for (std::size_t i = 0; i < FlowChips::entries().size(); ++i) {
        EXPECT_EQ(chips->chip(static_cast<int>(i))->isOn(), i == 0) << i;
    }
    QTest::mouseClick(cap(kA), Qt::LeftButton);
    for (std::size_t i = 0; i < FlowChips::entries().size(); ++i) {
        EXPECT_FALSE(chips->chip(static_cast<int>(i))->isOn()) << i;
    }
}

TEST_F(KeysViewTest, ASoundDraggedOntoAKeyIsOneEditThatKeepsTheKeysOwnSettings) {
    model->setSelection(KeySelection::keys({kA}));
    // Each value is set explicitly, so that a drop that reset one of them would show in the
    // comparison below.
    model->assign([](Assignment& a) {
        a.gainDb = -3;
        a.pitch = 1;
        a.pan = 0.5;
        a.release = ReleaseMode::on;
    });
    advance(1); // the next edit is a step of its own
    const Board before = model->board();
    // The assignment above was counted too; from here on only the drops count.
    boardChanges_ = 0;

    // The button's own payload is used, so both ends of the drag must agree on its format. The
    // drag owns the mime data and has to live until the second drop.
    std::unique_ptr<QDrag> drag(soundButton("space")->makeDrag());
    drop(cap(kA), drag->mimeData());
    EXPECT_EQ(boardChanges_, 1);
    EXPECT_EQ(model->board().keys.at("0"), (Assignment{"space", -3, 1, 0.5, ReleaseMode::on}));
    // The dropped key joins the one that already had this sound.
    EXPECT_EQ(model->usage("space"), 2);

    // The same sound again changes nothing and leaves no step.
    advance(1);
    drop(cap(kA), drag->mimeData());
    EXPECT_EQ(boardChanges_, 1);
    // One undo must reach the board from before the first drop. Had the second drop left a step,
    // this would take back only that one.
    model->undo();
    EXPECT_EQ(model->board(), before);
}

TEST_F(KeysViewTest, TheRingLightsExactlyTheCapsOfTheLastKeyWhileTyping) {
    press(kS);
    model->refreshActivity();
    EXPECT_EQ(codesWhere(&KeyCap::isLit), std::set<std::int64_t>{kS});
    press(kD, 0.1);
    model->refreshActivity();
    EXPECT_EQ(codesWhere(&KeyCap::isLit), std::set<std::int64_t>{kD});
    // 0.3 s is past the quarter second.
    advance(0.3); // a quarter second after the last key, the ring goes out
    model->refreshActivity();
    EXPECT_TRUE(codesWhere(&KeyCap::isLit).empty());
    EXPECT_EQ(boardChanges_, 0);
}

TEST_F(KeysViewTest, ThePaletteShowsTheBoardsSoundsAndAClickSelectsTheirKeys) {
    const Board& board = model->board();
    ASSERT_EQ(keys_->soundButtons().size(), board.sounds.size());
    for (std::size_t i = 0; i < board.sounds.size(); ++i) {
        SoundButton* button = keys_->soundButtons()[i];
        EXPECT_EQ(button->id(), board.sounds[i].id);
        EXPECT_EQ(button->name().toStdString(), board.sounds[i].name);
        EXPECT_EQ(button->keys(), model->usage(board.sounds[i].id));
        EXPECT_FALSE(button->isSelected());
    }

    QTest::mouseClick(soundButton("mods"), Qt::LeftButton);
    EXPECT_EQ(model->selection(), KeySelection::sound("mods"));
    for (SoundButton* button : keys_->soundButtons()) {
        EXPECT_EQ(button->isSelected(), button->id() == "mods");
    }
    EXPECT_EQ(codesWhere(&KeyCap::isSelected).size(),
              static_cast<std::size_t>(model->usage("mods")));

    // "+ New sound" copies the selection's sound, gives it the keys and opens it.
    QTest::mouseClick(keys_->newSoundButton(), Qt::LeftButton);
    EXPECT_EQ(model->board().sounds.back().name, "Modifiers variant");
    EXPECT_EQ(model->editingSoundID(), model->board().sounds.back().id);
    EXPECT_EQ(model->studioTab(), StudioTab::sounds);
}

TEST_F(KeysViewTest, TheLayoutPickerIsOneBoardEditAndTheMapFollowsIt) {
    EXPECT_EQ(keys_->layoutPicker()->currentText(), "MacBook (US)");
    EXPECT_EQ(keys_->layoutPicker()->count(), 7);
    // Emits the signal directly, as if the user had picked the entry.
    keys_->layoutPicker()->activated(0); // the layout the board has
    EXPECT_EQ(boardChanges_, 0);
    EXPECT_FALSE(model->canUndo());

    keys_->layoutPicker()->activated(6);
    EXPECT_EQ(model->board().layout, LayoutID::full);
    EXPECT_EQ(boardChanges_, 1);
    EXPECT_EQ(keys_->keyboardMap()->caps().size(), layout(LayoutID::full).keys.size());
    model->undo();
    EXPECT_EQ(keys_->layoutPicker()->currentText(), "MacBook (US)");
    EXPECT_EQ(keys_->keyboardMap()->caps().size(), layout(LayoutID::macANSI).keys.size());
}

} // namespace
} // namespace tessul
