// The user types to hear the board, often right after renaming a sound: in the real
// windows of the program, a click anywhere but in the name field takes the keyboard
// from it, so the next keys sound and edit nothing.
#include "NullServices.h"

#include "app/AppModel.h"
#include "support/ScopedEnv.h"
#include "support/WidgetApp.h"
#include "ui/app/TessulApp.h"
#include "ui/app/Windows.h"
#include "ui/studio/KeyboardMap.h"
#include "ui/studio/KeysView.h"
#include "ui/studio/SoundButton.h"
#include "ui/studio/StudioWindow.h"
#include "ui/studio/sounds/AdvancedButton.h"
#include "ui/studio/sounds/ChainCard.h"
#include "ui/studio/sounds/CharacterCard.h"
#include "ui/studio/sounds/LayersCard.h"
#include "ui/studio/sounds/SoundHeader.h"
#include "ui/studio/sounds/SoundsView.h"
#include "ui/studio/sounds/SwitchCard.h"
#include "ui/studio/sounds/WaveCard.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace tessul {
namespace {

class TypingNeverEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tessul_.start(); // installs the stray-key guard, as the program does
        tessul_.model().selectBoard("soft");
        ASSERT_TRUE(tessul_.model().board().builtIn);
        tessul_.model().setStudioTab(StudioTab::sounds);
        studio_ = qobject_cast<StudioWindow*>(tessul_.windows().open("studio"));
        ASSERT_NE(studio_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(studio_));
        studio_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(studio_));
    }

    // A press and release as the window system delivers them: to the window, at the
    // place of `widget`'s point `at` (by default a corner inside its edge, clear of its
    // controls).
    void click(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
        const QPoint point = at.value_or(QPoint(widget->width() - 6, 6));
        QTest::mouseClick(studio_->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(studio_, point));
        QCoreApplication::processEvents();
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(studio_->windowHandle(), *c);
        }
        QCoreApplication::processEvents();
    }

    // Every board the model lists is built in: no edit has made a user copy.
    bool onlyBuiltInBoards() const {
        for (const Board& board : tessul_.model().boards()) {
            if (!board.builtIn) {
                return false;
            }
        }
        return true;
    }

    QApplication& app_ = test::widgetApp(); // before any widget
    test::TempHome home_;
    test::ScopedEnv packs_{"TESSUL_PACKS", TESSUL_PACKS_DIR}; // the real boards
    TessulApp tessul_{test::nullServices(home_), {}};
    StudioWindow* studio_ = nullptr;
};

TEST_F(TypingNeverEditsTest, AClickOnAnyCardAfterTheNameFieldLeavesTheKeysToTheBoard) {
    AppModel& model = tessul_.model();
    auto* sounds = qobject_cast<SoundsView*>(studio_->page());
    ASSERT_NE(sounds, nullptr);
    click(sounds->advancedButton(), sounds->advancedButton()->rect().center());
    ASSERT_NE(sounds->chainCard(), nullptr);
    QLineEdit* name = sounds->header()->nameField();
    const Board before = model.board();

    for (QWidget* card : std::initializer_list<QWidget*>{
             sounds->waveCard(), sounds->layersCard(), sounds->chainCard(), sounds->switchCard(),
             sounds->characterCard(), sounds->leftColumn()->widget()}) {
        SCOPED_TRACE(card->metaObject()->className());
        click(name, name->rect().center());
        ASSERT_TRUE(name->hasFocus());
        click(card);
        EXPECT_FALSE(name->hasFocus());
        type("asdf");
        EXPECT_EQ(name->text().toStdString(), before.sounds.front().name);
        EXPECT_TRUE(model.board() == before) << model.board().name;
    }
    EXPECT_TRUE(onlyBuiltInBoards());

    // The Keys page, reached with the name field holding the keyboard: nothing of it
    // takes typing either.
    click(name, name->rect().center());
    model.setStudioTab(StudioTab::keys);
    QCoreApplication::processEvents();
    auto* keys = qobject_cast<KeysView*>(studio_->page());
    ASSERT_NE(keys, nullptr);
    for (QWidget* card : std::initializer_list<QWidget*>{
             keys->keyboardMap()->parentWidget(), keys->soundButtons().front()->parentWidget(),
             keys->inspector(), keys}) {
        SCOPED_TRACE(card->metaObject()->className());
        click(card);
        type("asdf");
        EXPECT_EQ(studio_->focusWidget(), nullptr);
        EXPECT_TRUE(model.board() == before) << model.board().name;
    }
    EXPECT_TRUE(onlyBuiltInBoards());
}

TEST_F(TypingNeverEditsTest, TheNameFieldStillTakesWhatIsTypedInIt) {
    auto* sounds = qobject_cast<SoundsView*>(studio_->page());
    ASSERT_NE(sounds, nullptr);
    QLineEdit* name = sounds->header()->nameField();
    const std::string was = tessul_.model().board().sounds.front().name;
    click(name, name->rect().center());
    // A second press inside the field, to place the cursor, keeps it the keyboard.
    click(name, QPoint(name->width() - 2, name->height() / 2));
    ASSERT_TRUE(name->hasFocus());
    type("x");
    EXPECT_EQ(tessul_.model().board().sounds.front().name, was + "x");
}

} // namespace
} // namespace tessul
