// The user types to hear the board, often with the Studio in front: no key may reach
// a control, and the wheel over a control only scrolls its column.
#include "StudioFixture.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/PartPicker.h"
#include "ui/controls/Pill.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/ValueSlider.h"
#include "ui/controls/WordSlider.h"
#include "ui/studio/BoardInspector.h"
#include "ui/studio/FlowChips.h"
#include "ui/studio/KeyCap.h"
#include "ui/studio/KeyboardMap.h"
#include "ui/studio/KeysInspector.h"
#include "ui/studio/KeysView.h"
#include "ui/studio/SoundButton.h"
#include "ui/studio/StageDrawing.h"
#include "ui/studio/WrapChips.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tessul {
namespace {

// Opens the Studio before each test, keeps its Keys page in keys_ and counts the model's change
// signals in changes_. The helpers below press controls the way a user's mouse would, so each test
// can then ask whether keys or the wheel still reach them.
class StudioTypingTest : public test::StudioTest {
protected:
    void SetUp() override {
        open();
        keys_ = page<KeysView>();
        // One counter serves all four signals, so changes_ counts emissions and not distinct
        // edits. Setting up a test emits too, so a test must put it back to 0 just before the part
        // it measures.
        for (auto signal : {&AppModel::boardChanged, &AppModel::stageChanged,
                            &AppModel::selectionChanged, &AppModel::studioTabChanged}) {
            QObject::connect(model.get(), signal, [this] { ++changes_; });
        }
    }

    // The tab is chosen first because inspector() is read for the tab in front; the cast gives
    // null if that tab holds another type.
    KeysInspector* keysInspector() {
        keys_->setInspectorTab(0);
        return qobject_cast<KeysInspector*>(keys_->inspector());
    }
    BoardInspector* boardInspector() {
        keys_->setInspectorTab(1);
        return qobject_cast<BoardInspector*>(keys_->inspector());
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // A pill is one widget with several segments, so the click has to be aimed: without a position
    // QTest clicks the widget's centre, whichever segment lies there.
    static void clickSegment(Pill* pill, int index) {
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->segmentRect(index).center().toPoint());
    }
    // Presses the menu without choosing anything. An open popup grabs mouse and keyboard in Qt, so
    // it is closed before the next step, which has to meet the window itself.
    static void clickMenu(PopUpMenu* menu) {
        click(menu);
        menu->hidePopup();
    }
    // Clicks the inner slider a quarter of the way along at mid height: on one 200 wide and 20
    // high, at (50, 10).
    static void clickGroove(ValueSlider* slider) {
        Slider* s = slider->slider();
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 4, s->height() / 2));
    }

    KeysView* keys_ = nullptr;
    int changes_ = 0;
};

// Three rounds, for the page, the Keys inspector and the Board inspector: each clicks its controls
// with the mouse, then calls typeAndCheck. A control that took the focus from its click would be
// found by the focus check or by the edit that a key then makes.
TEST_F(StudioTypingTest, TypingAfterEveryKindOfControlWasClickedEditsNothing) {
    // Types a sentence and the keys that move through or press controls, and checks
    // that nothing held the focus and nothing changed.
    auto typeAndCheck = [this](const char* after) {
        SCOPED_TRACE(after);
        settle();
        EXPECT_EQ(window->focusWidget(), nullptr) << "a control took the keyboard focus";
        // These are copies taken after the clicks have settled, so the clicks' own edits belong to
        // the state before typing and only what the keys do can make a difference.
        const Board before = model->board();
        const StageSpec stage = model->stage();
        const KeySelection selection = model->selection();
        const bool couldUndo = model->canUndo();
        changes_ = 0;
        test::typeKeys(window.get(), "The quick brown fox jumps over the lazy dog. 0123456789 ");
        // Arrows, paging keys, Home and End would move a focused slider or menu. Each Tab is
        // followed by a Space, so that if Tab did move the focus to a control, the Space would
        // press it.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Return,
                            Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Space,
                            Qt::Key_Tab, Qt::Key_Down, Qt::Key_Space}) {
            test::typeKey(window.get(), key);
        }
        settle();
        // The count catches a change that was made and taken back, which the comparisons below
        // would miss; the comparisons and canUndo() catch a change made without a signal.
        EXPECT_EQ(changes_, 0);
        EXPECT_EQ(model->board(), before);
        EXPECT_EQ(model->stage(), stage);
        EXPECT_EQ(model->selection(), selection);
        EXPECT_EQ(model->canUndo(), couldUndo);
        // Asked again because the Tabs above could have given a control the focus even if no key
        // changed anything.
        EXPECT_EQ(window->focusWidget(), nullptr);
    };

    // The page and the toolbar.
    click(keys_->chips()->chipTitled("All"));
    click(keys_->keyboardMap()->caps().front());
    click(keys_->soundButtons().front());
    clickMenu(keys_->layoutPicker());
    // Clicked twice, so that the toggle is pressed in both of its states.
    click(window->compareButton());
    click(window->compareButton());
    // Segment 0 is the Keys tab, already in front. Another segment would replace the page, and
    // keys_, fetched once in SetUp, would no longer point to the page on show.
    clickSegment(window->sections(), 0);
    clickSegment(keys_->inspectorSwitch(), 0);
    typeAndCheck("the page");

    // The Keys inspector, with every block shown.
    model->setSelection(KeySelection::all());
    KeysInspector* keyInspector = keysInspector();
    clickMenu(keyInspector->soundPicker());
    clickGroove(keyInspector->volume());
    clickGroove(keyInspector->pitch());
    // Position is set before the pan slider is used. The assertion after it ends the test if the
    // slider is hidden, since clicking a hidden control would prove nothing about the focus.
    clickSegment(keyInspector->position(), 1);
    ASSERT_TRUE(keyInspector->pan()->isVisibleTo(keyInspector));
    QTest::mouseClick(keyInspector->pan()->slider(), Qt::LeftButton);
    clickSegment(keyInspector->release(), 0);
    ASSERT_TRUE(keyInspector->stabilisers()->isVisibleTo(keyInspector));
    clickSegment(keyInspector->tuning(), 0);
    clickGroove(keyInspector->rattle());
    // Pressed last, after the other controls of this inspector have been used.
    click(keyInspector->reset());
    typeAndCheck("the Keys inspector");

    // The Board inspector.
    BoardInspector* board = boardInspector();
    for (PartPicker* picker : {board->casePicker(), board->platePicker(), board->mountPicker(),
                               board->keycapPicker(), board->profilePicker()}) {
        clickMenu(picker->menu());
    }
    click(board->foams()->chip(2));
    StageDrawing* drawing = board->stageDrawing();
    // The drawing is a single widget too, so the click is aimed at the middle of the keyboard as
    // its current geometry places it.
    QTest::mouseClick(drawing, Qt::LeftButton, {},
                      drawing->currentGeometry().keyboard.center().toPoint());
    clickSegment(board->placement(), 1);
    clickGroove(board->distance());
    clickGroove(board->width());
    clickMenu(board->room());
    click(board->deskMat());
    for (ValueSlider* slider :
         {board->speedSensitivity(), board->variation(), board->depth(), board->snap()}) {
        clickGroove(slider);
    }
    typeAndCheck("the Board inspector");
}

// Turns the wheel over one control after another in both inspectors. Each turn must move the
// column's scroll bar, and the model must not have signalled a change by the end.
TEST_F(StudioTypingTest, TheWheelOverTheInspectorsOnlyScrolls) {
    // A column shorter than either inspector, as on a small screen.
    keys_->inspectorScroll()->setMaximumHeight(300);
    model->setSelection(KeySelection::all());
    model->assign([](Assignment& a) { a.pan = 0.0; }); // the pan slider shows too
    settle();
    // The selection and the pan above are changes themselves, so counting starts only after them.
    changes_ = 0;

    auto wheelOver = [this](const std::vector<QWidget*>& controls) {
        QScrollBar* bar = keys_->inspectorScroll()->verticalScrollBar();
        // With nothing to scroll, the bar would stay at 0 whatever the controls did. A failed
        // assertion here leaves only the lambda; the test goes on with the next inspector.
        ASSERT_GT(bar->maximum(), 0) << "the inspector should scroll at this height";
        for (QWidget* control : controls) {
            SCOPED_TRACE(control->metaObject()->className());
            // Back to the top for each control, or the scrolling left by the previous one would
            // already satisfy the check below.
            bar->setValue(0);
            test::turnWheel(control);
            EXPECT_GT(bar->value(), 0);
        }
    };
    KeysInspector* keyInspector = keysInspector();
    wheelOver({keyInspector->soundPicker(), keyInspector->volume()->slider(),
               keyInspector->pitch()->slider(), keyInspector->position(),
               keyInspector->pan()->slider(), keyInspector->release(), keyInspector->tuning(),
               keyInspector->rattle()->slider(), keyInspector->reset(), keyInspector->title()});
    BoardInspector* board = boardInspector();
    wheelOver({board->platePicker()->menu(), board->foams()->chip(0), board->stageDrawing(),
               board->placement(), board->distance()->slider(), board->room(), board->deskMat(),
               board->depth()->slider()});
    // One check covers both inspectors, and also the tab switches made by keysInspector() and
    // boardInspector() since the count was cleared.
    EXPECT_EQ(changes_, 0);
}

} // namespace
} // namespace tessul
