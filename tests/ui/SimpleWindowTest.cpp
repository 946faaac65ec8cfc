// The simple window on the real model: the cards pick and play boards, the tone
// sliders and the Feel pill write the board's tweaks and audition them from the new
// bank, typing changes nothing, and everything follows the model in place.
#include "ViewFixture.h"

#include "app/SimpleTweaks.h"
#include "ui/controls/ClampedLabel.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ErrorNote.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/Pill.h"
#include "ui/controls/Slider.h"
#include "ui/controls/WordSlider.h"
#include "ui/controls/WrappedLabel.h"
#include "ui/simple/BoardCard.h"
#include "ui/simple/PickArea.h"
#include "ui/simple/PlayButton.h"
#include "ui/simple/SimpleWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <memory>

namespace tessul {
namespace {

// As a member of the derived class, window_ is destroyed before the model and the windows it was
// built on.
class SimpleWindowTest : public test::ViewTest {
protected:
    // Starts the model and shows the window on it.
    void open() {
        // The model and the windows are dereferenced on the next line, so start() has to come
        // first.
        start();
        window_ = std::make_unique<SimpleWindow>(*model, *windows);
        window_->resize(960, 640);
        showActive(*window_);
    }

    // For cards that must exist: a missing one is recorded as a failure under its id. Tests that
    // expect no card ask window_->card() directly.
    BoardCard* card(const std::string& id) {
        BoardCard* c = window_->card(id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }

    // The tweaks stored for `boardID` in the "tweaks" setting.
    std::optional<SimpleTweaks> storedTweaks(const std::string& boardID) {
        // Decodes the saved setting instead of asking the model, so a tweak that was changed but
        // never written is noticed. Text that does not decode and a board without an entry both
        // give nullopt.
        const auto all =
            TweaksJson::decode(model->defaults().value("tweaks").toByteArray().toStdString());
        if (!all || !all->contains(boardID)) {
            return std::nullopt;
        }
        return all->at(boardID);
    }

    void clickSegment(Pill* pill, int index) {
        clickOn(pill, pill->segmentRect(index).center().toPoint());
    }

    // Asks the style where it draws the handle, so a drag can start on it under whichever style is
    // in use. QSlider::value() is named in full because the option needs the integer position,
    // while Slider's own value() is the tweak's number, such as 0.25.
    static QRect handleOf(Slider* s) {
        QStyleOptionSlider option;
        option.initFrom(s);
        option.orientation = Qt::Horizontal;
        option.minimum = s->minimum();
        option.maximum = s->maximum();
        option.sliderPosition = s->sliderPosition();
        option.sliderValue = s->QSlider::value();
        return s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s);
    }

    std::unique_ptr<SimpleWindow> window_;
};

TEST_F(SimpleWindowTest, whatCouldNotBeSavedIsToldUnderTheTitleUntilOK) {
    open();
    ErrorNote* note = window_->errorNote();
    EXPECT_FALSE(note->isVisible());
    const QString error = QStringLiteral("2 of your boards could not be read and were set aside: "
                                         "a.json, b.json.");
    model->setLastError(error);
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text()->text(), error);
    EXPECT_LT(note->geometry().bottom(), window_->boardScroll()->geometry().top());
    QTest::mouseClick(note->okButton(), Qt::LeftButton);
    EXPECT_FALSE(model->lastError());
    EXPECT_FALSE(note->isVisible());
}

TEST_F(SimpleWindowTest, playOnAnotherCardSelectsItAndPlaysThePhraseOnceFromItsBank) {
    open();
    ASSERT_EQ(model->board().id, "deep");
    // Kept so that the pointer can be compared once the phrase has played. A phrase comes to 15
    // voices in these tests.
    const VoiceBank* old = model->sound().bank();
    clickOn(card("soft")->playButton());

    EXPECT_EQ(model->board().id, "soft");
    const auto voices = voicesUntil(15);
    EXPECT_EQ(voices.size(), 15u);
    EXPECT_NE(model->sound().bank(), old);
    // The right number of voices is not enough: a phrase started too early would have the same
    // count but come from the old board's bank.
    expectFromCurrentBank(voices);
    EXPECT_TRUE(card("soft")->selected());
    EXPECT_FALSE(card("deep")->selected());
    EXPECT_TRUE(card("soft")->playButton()->selected());
}

TEST_F(SimpleWindowTest, onTheCurrentCardPlayPlaysOnceAndPickDoesNothing) {
    open();
    clickOn(card("deep")->playButton());
    EXPECT_EQ(voicesUntil(15).size(), 15u);

    // Comparing the whole settings text catches a write of any setting, even one this test does
    // not name.
    const std::string settings = settingsText();
    clickOn(card("deep")->pickArea());
    EXPECT_EQ(model->board().id, "deep");
    EXPECT_FALSE(model->canUndo());
    EXPECT_FALSE(model->renderPending());
    EXPECT_TRUE(staysSilent());
    EXPECT_EQ(settingsText(), settings);
}

TEST_F(SimpleWindowTest, cardsAreKeptByBoardIDAndWrittenInPlace) {
    open();
    // The pointers are kept to compare identity: equal pointers later show that the cards were
    // updated and not built again.
    BoardCard* deep = card("deep");
    BoardCard* soft = card("soft");
    const std::vector<BoardCard*> factory = window_->cards();
    ASSERT_EQ(factory.size(), 2u);

    model->newBoard();
    const std::string mine = model->board().id;
    ASSERT_NE(mine, "deep");
    // In the model's order, the factory cards as they were.
    std::vector<std::string> order;
    for (BoardCard* c : window_->cards()) {
        order.push_back(c->boardID());
    }
    std::vector<std::string> expected;
    for (const Board& b : model->boards()) {
        expected.push_back(b.id);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(window_->card("deep"), deep);
    EXPECT_EQ(window_->card("soft"), soft);
    BoardCard* made = window_->card(mine);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->selected());
    EXPECT_FALSE(deep->selected());
    EXPECT_EQ(made->detailLabel()->text(), "Made by you");
    // The factory board's own detail must be non-empty, or the comparison with the label would
    // also pass on a card that shows nothing.
    const auto deepBoard = std::find_if(model->boards().begin(), model->boards().end(),
                                        [](const Board& b) { return b.id == "deep"; });
    ASSERT_NE(deepBoard, model->boards().end());
    EXPECT_FALSE(deepBoard->detail.empty());
    EXPECT_EQ(deep->detailLabel()->text(), QString::fromStdString(deepBoard->detail));

    model->renameBoard("Mine");
    // Same widget, new name. The play button's accessible name is made from the board's name, so
    // it has to change as well.
    EXPECT_EQ(window_->card(mine), made);
    EXPECT_EQ(made->nameLabel()->text(), "Mine");
    EXPECT_EQ(made->playButton()->accessibleName(), "Play Mine");

    model->deleteBoard(mine);
    EXPECT_EQ(window_->card(mine), nullptr);
    EXPECT_EQ(window_->cards(), factory);
    // Deleting the current board must leave some factory card selected; the test does not fix
    // which one.
    EXPECT_TRUE(
        std::any_of(factory.begin(), factory.end(), [](BoardCard* c) { return c->selected(); }));
}

TEST_F(SimpleWindowTest, aDeeperDragStoresOneAndPlaysOnceAtTheRelease) {
    open();
    Slider* s = window_->deeperSlider()->slider();
    ASSERT_DOUBLE_EQ(s->value(), 0);
    const QPoint start = handleOf(s).center();
    // Pressing on the handle makes the moves that follow a drag and not a click in the groove.
    QTest::mousePress(s, Qt::LeftButton, {}, start);
    for (int x = start.x() + 6; x < s->width(); x += 6) {
        QTest::mouseMove(s, QPoint(x, start.y()));
    }
    // Steps of 6 pixels can stop short of the edge, so one last move goes to the final pixel,
    // where the value must be the full 1.0.
    QTest::mouseMove(s, QPoint(s->width() - 1, start.y()));
    // Checked while the button is still down. The phrase may start only at the release below, and
    // the 15 voices are then counted from there.
    EXPECT_TRUE(staysSilent()) << "the drag auditioned before the release";
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() - 1, start.y()));

    EXPECT_DOUBLE_EQ(model->tweaks().deeper, 1.0);
    ASSERT_TRUE(storedTweaks("deep"));
    EXPECT_DOUBLE_EQ(storedTweaks("deep")->deeper, 1.0);
    const auto voices = voicesUntil(15);
    EXPECT_EQ(voices.size(), 15u);
    expectFromCurrentBank(voices);
}

TEST_F(SimpleWindowTest, originalStoresNoFeelAndTheSelectedSegmentWritesAndPlaysAgain) {
    open();
    model->setTweaks(SimpleTweaks{.feel = SwitchType::clicky});
    // Lets the render caused by setTweaks() finish, so the clicks below start from a settled bank.
    waitForBank();
    Pill* feel = window_->feelPill();
    EXPECT_EQ(feel->selectedIndex(), 3);
    EXPECT_EQ(window_->feelHintLabel()->text(), "A click on every press");

    clickSegment(feel, 0);
    EXPECT_EQ(model->tweaks().feel, std::nullopt);
    // The board keeps its entry in the setting, but without a feel. Original is stored as the
    // absence of a feel, not as a switch type of its own.
    ASSERT_TRUE(storedTweaks("deep"));
    EXPECT_EQ(storedTweaks("deep")->feel, std::nullopt);
    EXPECT_EQ(feel->selectedIndex(), 0);
    EXPECT_EQ(window_->feelHintLabel()->text(), "As recorded");
    EXPECT_EQ(voicesUntil(15).size(), 15u);

    int writes = 0;
    QObject::connect(model.get(), &AppModel::tweaksChanged, [&] { ++writes; });
    // Original is already selected, so the tweaks stay equal. The click must still report one
    // change, start a render and play the phrase again.
    clickSegment(feel, 0);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(model->renderPending());
    EXPECT_EQ(voicesUntil(15).size(), 15u);
}

TEST_F(SimpleWindowTest, theFirstNoteAfterAFeelChangeComesFromTheNewBank) {
    open();
    // "deep" already has a bank: a phrase that did not wait would start on it.
    const VoiceBank* old = model->sound().bank();
    clickSegment(window_->feelPill(), 2);
    EXPECT_EQ(model->tweaks().feel, SwitchType::tactile);
    EXPECT_EQ(window_->feelHintLabel()->text(), "A small bump before the key lands");
    const auto voices = voicesUntil(15);
    ASSERT_EQ(voices.size(), 15u);
    // The bank is read after the voices have arrived, by which time the new one has replaced the
    // old. Every voice must belong to it, including the first.
    EXPECT_NE(model->sound().bank(), old);
    expectFromCurrentBank(voices);
}

TEST_F(SimpleWindowTest, aStoredFeelThatIsNotOfferedSelectsNoSegment) {
    // Written before open(), because the model reads its settings when it starts. The feel is a
    // valid switch type without a segment, so the pill shows -1 and an empty hint, while the 0.25
    // beside it still reaches the slider.
    writeSettings(R"(tweaks="{\"deep\":{\"deeper\":0.25,\"crisper\":0,\"feel\":\"topre\"}}")"
                  "\n");
    open();
    ASSERT_EQ(model->tweaks().feel, SwitchType::topre);
    EXPECT_EQ(window_->feelPill()->selectedIndex(), -1);
    EXPECT_EQ(window_->feelHintLabel()->text(), "");
    EXPECT_DOUBLE_EQ(window_->deeperSlider()->value(), 0.25);
}

TEST_F(SimpleWindowTest, typingAfterClickingTheControlsChangesNoTweakAndNoBoard) {
    open();
    // These clicks change values and give the controls the chance to take the focus, which is what
    // would let later keys reach them.
    QTest::mouseClick(window_->crisperSlider()->slider(), Qt::LeftButton, {},
                      QPoint(window_->crisperSlider()->slider()->width() / 4, 8));
    clickSegment(window_->placementPill(), 1);
    clickSegment(window_->feelPill(), 1);
    clickOn(card("soft")->pickArea());
    waitForBank();
    test::pumpFor(std::chrono::milliseconds(2500)); // the phrases end

    // Taken after the clicks have had their effect, so any difference below comes from the keys
    // alone.
    const SimpleTweaks tweaks = model->tweaks();
    const Board board = model->board();
    const StageSpec stage = model->stage();
    const double volume = model->volume();
    const std::size_t boards = model->boards().size();
    // Keys go where the user's keys would: to the focus widget, else to the window.
    auto target = [&]() -> QWidget* {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : window_.get();
    };
    QTest::keyClicks(target(), QStringLiteral("hello world"));
    // In Qt the arrow and page keys step a focused slider and Space presses a focused button, so
    // these keys are the likeliest to change something.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                        Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Return}) {
        QTest::keyClick(target(), key);
    }
    // Gives queued events time to arrive, so that a delayed change is seen by the comparisons.
    test::pumpFor(std::chrono::milliseconds(50));

    EXPECT_EQ(model->tweaks(), tweaks);
    EXPECT_EQ(model->board(), board);
    EXPECT_EQ(model->stage(), stage);
    EXPECT_EQ(model->volume(), volume);
    EXPECT_EQ(model->boards().size(), boards);
    EXPECT_FALSE(model->canUndo());
}

TEST_F(SimpleWindowTest, theFooterFollowsAdvancedAndOpensItsWindow) {
    open();
    EXPECT_EQ(window_->footerText()->text(),
              "Want to build your own, part by part? Turn on the advanced editor in Settings.");
    EXPECT_TRUE(window_->settingsLink()->isVisible());
    EXPECT_FALSE(window_->studioButton()->isVisible());
    QLabel* link = window_->settingsLink();
    // The width of "Sett" puts the click part of the way into the word Settings. The label can be
    // wider than its text, so its centre might miss the link.
    clickOn(link, QPoint(link->fontMetrics().horizontalAdvance("Sett"), link->height() / 2));
    ASSERT_NE(windows->find("settings"), nullptr);
    EXPECT_TRUE(windows->find("settings")->isVisible());
    // find() gives null for a window that has not been opened, so this shows that the link opened
    // the settings only.
    EXPECT_EQ(windows->find("studio"), nullptr);

    // Set on the model while the window is open: the text, the link and the button must all change
    // in place.
    model->setAdvanced(true);
    EXPECT_EQ(window_->footerText()->text(), "The advanced editor is on.");
    EXPECT_FALSE(window_->settingsLink()->isVisible());
    ASSERT_TRUE(window_->studioButton()->isVisible());
    clickOn(window_->studioButton());
    ASSERT_NE(windows->find("studio"), nullptr);
    EXPECT_TRUE(windows->find("studio")->isVisible());
}

} // namespace
} // namespace tessul
