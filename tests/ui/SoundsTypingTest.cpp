// The user types to hear the board, often with the Studio's Sounds page in front: after
// any control of the page was clicked no key reaches a control, and the wheel over a
// control only scrolls its column.
#include "StudioFixture.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/PartPicker.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/WordSlider.h"
#include "ui/studio/sounds/AdvancedButton.h"
#include "ui/studio/sounds/BodyEditor.h"
#include "ui/studio/sounds/ChainCard.h"
#include "ui/studio/sounds/ChainSlider.h"
#include "ui/studio/sounds/CharacterCard.h"
#include "ui/studio/sounds/LayerRow.h"
#include "ui/studio/sounds/LayerToggle.h"
#include "ui/studio/sounds/LayersCard.h"
#include "ui/studio/sounds/MiniSwitch.h"
#include "ui/studio/sounds/PillButton.h"
#include "ui/studio/sounds/ResonanceRow.h"
#include "ui/studio/sounds/SoundHeader.h"
#include "ui/studio/sounds/SoundsView.h"
#include "ui/studio/sounds/StrokeSelector.h"
#include "ui/studio/sounds/SwitchCard.h"
#include "ui/studio/sounds/ToneEditor.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tessul {
namespace {

// Opens the Studio on the Sounds page with Advanced unfolded, and gives ways to click each kind of
// control so that no popup stays open for the keys that follow.
class SoundsTypingTest : public test::StudioTest {
protected:
    void SetUp() override {
        start();
        model->setStudioTab(StudioTab::sounds);
        open();
        view_ = page<SoundsView>();
        ASSERT_NE(view_, nullptr);
        // The chain card is made on the first click of Advanced; until then chainCard() is null.
        click(view_->advancedButton());
        ASSERT_NE(view_->chainCard(), nullptr);
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // A button whose menu runs its own loop: the menu is closed as soon as it shows, and
    // the window is the active one again.
    void clickMenuButton(QWidget* button) {
        // The click does not return while the menu's loop runs, so the closing has to be queued
        // before it. If no popup came up, there is nothing to close.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
        });
        click(button);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    static void clickMenu(PopUpMenu* menu) {
        click(menu);
        menu->hidePopup();
    }
    static void clickGroove(Slider* s) {
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 4, s->height() / 2));
    }

    ChainCard* chain() const { return view_->chainCard(); }

    SoundsView* view_ = nullptr;
};

TEST_F(SoundsTypingTest, TypingAfterEveryKindOfControlWasClickedEditsNothing) {
    auto typeAndCheck = [this](const char* after) {
        SCOPED_TRACE(after);
        settle();
        EXPECT_EQ(window->focusWidget(), nullptr) << "a control took the keyboard focus";
        // Taken after the clicks, since these may edit the board; it is the typing that follows
        // that must leave it alone.
        const Board before = model->board();
        test::typeKeys(window.get(), "The quick brown fox jumps over the lazy dog. 0123456789 ");
        // Tab would normally hand the focus to a control, so it is followed by keys that would
        // then act on it: Space the first time, Down and Space the second.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Return,
                            Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Space,
                            Qt::Key_Tab, Qt::Key_Down, Qt::Key_Space}) {
            test::typeKey(window.get(), key);
        }
        settle();
        EXPECT_EQ(model->board(), before);
        EXPECT_EQ(window->focusWidget(), nullptr);
    };
    typeAndCheck("nothing yet: the name field takes no focus when the window comes up");

    // The header, the stroke selector and the name field, left with Return.
    SoundHeader* header = view_->header();
    click(header->playButton());
    click(header->nameField());
    ASSERT_TRUE(header->nameField()->hasFocus());
    // The name field does take the focus, and Return gives it up. Without this the check below
    // would type into the name.
    test::typeKey(window.get(), Qt::Key_Return);
    click(view_->strokeSelector()->releasePill());
    click(view_->strokeSelector()->releaseSwitch());
    // Ending on Press matters: with Release chosen and switched off, the page hides the layers and
    // chain cards used below.
    click(view_->strokeSelector()->pressPill());
    clickMenuButton(header->menuButton());
    typeAndCheck("the header and the stroke selector");

    // The layers card, with one layer more.
    LayersCard* layers = view_->layersCard();
    click(layers->alignToggle());
    // A copy of the first layer makes sure there are at least two, so deleting the last row later
    // leaves the first in place. The stroke needs one layer to begin with, as front() is undefined
    // on an empty list.
    model->editStroke([](StrokeSpec& s) { s.layers.push_back(s.layers.front()); });
    settle();
    LayerRow* row = layers->rows().front();
    clickMenu(row->partMenu());
    click(row->gainStepper()->upButton());
    click(row->offsetStepper()->downButton());
    for (LayerToggle* toggle : {row->muteToggle(), row->soloToggle(), row->invertToggle()}) {
        click(toggle);
    }
    click(layers->rows().back()->deleteButton());
    clickMenuButton(layers->addButton());
    typeAndCheck("the layers card");

    // Every editor of the chain card.
    for (ChainModule module : allCases<ChainModule>()) {
        // Each chip brings up its module's editor, so further down the chip is clicked before the
        // controls it uncovers.
        click(chain()->chip(module));
    }
    click(chain()->chip(ChainModule::tone));
    clickMenuButton(chain()->toneEditor()->presetsButton());
    clickGroove(chain()->toneEditor()->bandSlider(Equalizer::Band::body));
    click(chain()->toneEditor()->flatButton());
    clickGroove(chain()->slider("Cut highs above")->slider());
    click(chain()->chip(ChainModule::body));
    click(chain()->bodyEditor()->boardResonancesButton());
    settle();
    // The click before has to have filled the list, or front() would be undefined. Removing comes
    // after the decay step because it takes the row away.
    ResonanceRow* resonance = chain()->bodyEditor()->rows().front();
    click(resonance->decayStepper()->upButton());
    click(resonance->removeButton());
    click(chain()->chip(ChainModule::damping));
    clickGroove(chain()->slider("Starts after")->slider());
    click(chain()->chip(ChainModule::variation));
    click(chain()->variationsStepper()->downButton());
    typeAndCheck("the chain card");

    // The right column.
    SwitchCard* switches = view_->switchCard();
    clickMenu(switches->lubePicker()->menu());
    click(switches->filmsToggle());
    // A click on a hidden button would test nothing, so Back must be showing after the two clicks
    // above.
    ASSERT_TRUE(switches->backButton()->isVisible());
    click(switches->backButton());
    clickGroove(view_->characterCard()->ringSlider()->slider());
    // Folds Advanced up again after SetUp() opened it, so the last check also covers a page with
    // the chain card hidden.
    click(view_->advancedButton());
    typeAndCheck("the switch and character cards");
}

TEST_F(SoundsTypingTest, TheWheelOverTheControlsOnlyScrollsTheirColumn) {
    // Columns shorter than what they hold, as on a small screen.
    model->editStroke([](StrokeSpec& s) { s.layers.resize(6, s.layers.front()); });
    // With six layers and these height limits each column should hold more than it shows;
    // wheelOver() stops if there is nothing to scroll.
    view_->leftColumn()->setMaximumHeight(400);
    view_->rightColumn()->setMaximumHeight(300);
    settle();
    const Board before = model->board();

    auto wheelOver = [](QScrollArea* column, const std::vector<QWidget*>& controls) {
        QScrollBar* bar = column->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the column should scroll at this height";
        for (QWidget* control : controls) {
            SCOPED_TRACE(control->metaObject()->className());
            bar->setValue(0);
            // The order counts: back to the top, bring the control into view, then note the
            // position to compare with. A control that comes into view only with the bar at its
            // end leaves no room to scroll and would fail, so it does not belong in the lists
            // below.
            column->ensureWidgetVisible(control, 0, 0);
            const int from = bar->value();
            test::turnWheel(control);
            EXPECT_GT(bar->value(), from);
        }
    };
    LayerRow* row = view_->layersCard()->rows().front();
    // The tone slider is on show without a click on its chip, as tone is the module a new page
    // starts with.
    wheelOver(view_->leftColumn(),
              {view_->strokeSelector()->releaseSwitch(), row->partMenu(), row->gainStepper(),
               row->muteToggle(), view_->layersCard()->alignToggle(),
               chain()->toneEditor()->bandSlider(Equalizer::Band::bass),
               chain()->chip(ChainModule::drive)});
    SwitchCard* switches = view_->switchCard();
    // For the picker and the depth slider the wheel goes to the inner widget, the part that would
    // react to it.
    wheelOver(view_->rightColumn(), {switches->typePicker()->menu(), switches->filmsToggle(),
                                     view_->characterCard()->depthSlider()->slider()});
    EXPECT_EQ(model->board(), before);
}

} // namespace
} // namespace tessul
