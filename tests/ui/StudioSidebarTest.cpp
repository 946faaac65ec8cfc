/*
 * Clicks the Studio's sidebar and triggers its board menus on a real model, then checks that the
 * model and the rows agree. Each test calls open() first, since that creates the window the
 * helpers reach through. The prompts are fakes: a test sets the answer before the click or menu
 * choice that asks, and afterwards reads from the same object what was asked. An import ends on a
 * later turn of the event loop, so those tests pump until the model is no longer importing.
 */
#include "ui/studio/StudioSidebar.h"
#include "StudioFixture.h"
#include "support/TempFolder.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/studio/SidebarRow.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tessul {
namespace {

class StudioSidebarTest : public test::StudioTest {
protected:
    // Dereferences the window, so it is valid only after open().
    StudioSidebar& sidebar() { return *window->sidebar(); }

    // Chooses an entry of a board row's menu.
    void choose(const std::string& id, const QString& entry) {
        // The caller owns the menu. It is never popped up: its action is triggered directly, and
        // the menu is freed when this helper returns, after the action's handlers have run.
        std::unique_ptr<QMenu> menu(sidebar().makeBoardMenu(id));
        // A fatal failure here, or the FAIL below, leaves only this helper; the calling test goes
        // on with its next line.
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }

    // Keeps the order of the rows, so comparing the result checks their sequence as well as which
    // boards are listed.
    std::vector<std::string> ids(const std::vector<SidebarRow*>& rows) {
        std::vector<std::string> out;
        for (const SidebarRow* row : rows) {
            out.push_back(row->id());
        }
        return out;
    }

    // Makes a user board from the current one, named `name`, and returns its id.
    std::string userBoard(const std::string& name) {
        // The rename and the id both apply to the current board, which newBoard() has just changed
        // to the new one. Called twice, it leaves the second board current.
        model->newBoard();
        model->renameBoard(name);
        return model->board().id;
    }
};

TEST_F(StudioSidebarTest, BoardsAreListedAsTheModelHasThemAndAClickSelects) {
    open();
    EXPECT_TRUE(sidebar().userRows().empty());
    EXPECT_TRUE(sidebar().noUserBoards()->isVisible());
    EXPECT_EQ(sidebar().noUserBoards()->text(), "Edit any board to make your own.");
    EXPECT_EQ(ids(sidebar().builtInRows()), (std::vector<std::string>{"deep", "soft"}));
    EXPECT_TRUE(sidebar().boardRow("deep")->isHighlighted());
    EXPECT_EQ(sidebar().makeBoardMenu("deep"), nullptr) << "a built-in board has no menu";

    QTest::mouseClick(sidebar().boardRow("soft"), Qt::LeftButton);
    EXPECT_EQ(model->board().id, "soft");
    EXPECT_TRUE(sidebar().boardRow("soft")->isHighlighted());
    EXPECT_FALSE(sidebar().boardRow("deep")->isHighlighted());

    // "New board" lists the copy under "My boards", highlighted.
    QTest::mouseClick(sidebar().startButton("New board"), Qt::LeftButton);
    // The new board's id is chosen by the model, so it is read back rather than spelled out,
    // unlike "deep" and "soft".
    const std::string copy = model->board().id;
    ASSERT_EQ(ids(sidebar().userRows()), std::vector<std::string>{copy});
    EXPECT_EQ(sidebar().userRows()[0]->text(), "New board");
    EXPECT_TRUE(sidebar().userRows()[0]->isHighlighted());
    EXPECT_FALSE(sidebar().boardRow("soft")->isHighlighted());
    EXPECT_FALSE(sidebar().noUserBoards()->isVisible());
}

TEST_F(StudioSidebarTest, RenamingABoardThatIsNotCurrentSelectsItFirstAndCancelChangesNothing) {
    open();
    const std::string first = userBoard("First");
    const std::string second = userBoard("Second");
    ASSERT_EQ(model->board().id, second);

    prompts.textAnswer.reset(); // Cancel
    choose(first, "Rename…");
    // The prompt offers the name of the board whose menu was used, "First", although "Second" is
    // current. Cancelling must leave the selection where it was.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].message, "Rename board");
    EXPECT_EQ(prompts.asked[0].text, "First");
    EXPECT_EQ(prompts.asked[0].accept, "Rename");
    EXPECT_EQ(model->board().id, second);
    EXPECT_EQ(sidebar().boardRow(first)->text(), "First");

    // The spaces around the name are there to be trimmed: both the model and the row must show
    // "Tenkeyless".
    prompts.textAnswer = QStringLiteral("  Tenkeyless  ");
    choose(first, "Rename…");
    EXPECT_EQ(model->board().id, first);
    EXPECT_EQ(model->board().name, "Tenkeyless");
    EXPECT_EQ(sidebar().boardRow(first)->text(), "Tenkeyless");
    EXPECT_EQ(sidebar().boardRow(second)->text(), "Second");
    // The newest board stands first until the next start; a rename keeps its place.
    EXPECT_EQ(ids(sidebar().userRows()), (std::vector<std::string>{second, first}));

    // A board deleted while the prompt was open is not brought back.
    prompts.whileAsking = [&] { model->deleteBoard(second); };
    // No cancel is set this time, so the prompt meets a board that has vanished while it was open.
    // The earlier rename left the first board current, and it must stay so.
    choose(second, "Rename…");
    EXPECT_EQ(model->board().id, first);
    EXPECT_EQ(sidebar().boardRow(second), nullptr);
}

TEST_F(StudioSidebarTest, DeletingTheCurrentBoardSelectsAnotherAndListsItNoMore) {
    open();
    const std::string mine = userBoard("Mine");
    choose(mine, "Delete");
    settle(); // the row goes once its menu has returned
    // Which board takes over is left open; it must only be another one, with its row highlighted.
    EXPECT_NE(model->board().id, mine);
    EXPECT_TRUE(sidebar().userRows().empty());
    EXPECT_TRUE(sidebar().noUserBoards()->isVisible());
    EXPECT_TRUE(sidebar().boardRow(model->board().id)->isHighlighted());
}

TEST_F(StudioSidebarTest, OpeningABoardFileOffersBoardsThenJSONAndImportsWhatIsChosen) {
    open();
    test::TempFolder folder;
    model->exportBoard(folder.path() / "Shared.tessul");
    prompts.openAnswer = folder.path() / "Shared.tessul";
    // Both buttons are held by pointer, because the label of the one clicked changes while the
    // import runs.
    QToolButton* openFile = sidebar().startButton("Open a board file…");
    QToolButton* importRecording = sidebar().startButton("Import a recording…");
    QTest::mouseClick(openFile, Qt::LeftButton);
    ASSERT_EQ(prompts.opened.size(), 1u);
    EXPECT_EQ(prompts.opened[0].filters, (QStringList{"Tessul board (*.tessul)", "JSON (*.json)"}));
    // While it runs, its button says so and no other import starts.
    ASSERT_TRUE(model->importing());
    EXPECT_EQ(openFile->text(), "Importing…");
    EXPECT_EQ(importRecording->text(), "Import a recording…");
    EXPECT_FALSE(importRecording->isEnabled());
    // An answer is still set, so a click that got through would add a second entry to the prompts
    // opened.
    QTest::mouseClick(openFile, Qt::LeftButton);
    QTest::mouseClick(importRecording, Qt::LeftButton);
    EXPECT_EQ(prompts.opened.size(), 1u);
    ASSERT_TRUE(test::pumpUntil([&] { return !model->importing(); }));
    EXPECT_EQ(openFile->text(), "Open a board file…");
    EXPECT_TRUE(openFile->isEnabled());
    // The exported board was a built-in one, yet it comes back as a user board. The assertion also
    // guards the index on the next line.
    ASSERT_EQ(sidebar().userRows().size(), 1u);
    EXPECT_TRUE(sidebar().userRows()[0]->isHighlighted());

    // Cancelled: nothing happens.
    prompts.openAnswer.reset();
    QTest::mouseClick(sidebar().startButton("Open a board file…"), Qt::LeftButton);
    EXPECT_EQ(sidebar().userRows().size(), 1u);
    EXPECT_FALSE(model->lastError());
}

TEST_F(StudioSidebarTest, ImportingARecordingOffersTheAudioTypesAndReportsWhatIsNoAudio) {
    open();
    test::TempFolder folder;
    // The name passes for audio but the content does not, so the failure has to come from reading
    // the file.
    prompts.openAnswer = folder.write("notes.wav", "not a sound");
    QTest::mouseClick(sidebar().startButton("Import a recording…"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !model->importing(); }));
    ASSERT_EQ(prompts.opened.size(), 1u);
    EXPECT_EQ(prompts.opened[0].message,
              "Choose a recording of typing. Tessul cuts it into single keystrokes.");
    ASSERT_EQ(prompts.opened[0].filters.size(), 1);
    const QString audio = prompts.opened[0].filters[0];
    EXPECT_TRUE(audio.startsWith("Audio files (")) << audio.toStdString();
    // These four must be offered; further types in the filter do not fail the test.
    for (const char* pattern : {"*.wav", "*.flac", "*.aiff", "*.ogg"}) {
        EXPECT_TRUE(audio.contains(pattern)) << pattern;
    }
    EXPECT_EQ(model->lastError(), "Couldn't read that file.");
    EXPECT_FALSE(model->importSession());
}

TEST_F(StudioSidebarTest, TheSoundsOfTheBoardAreListedOnTheSoundsTabWithTheirUse) {
    open();
    EXPECT_FALSE(sidebar().soundsSection()->isVisible());
    model->setStudioTab(StudioTab::sounds);
    ASSERT_TRUE(sidebar().soundsSection()->isVisible());
    const Board& board = model->board();
    // The loop indexes the rows by the board's sounds, so the counts must match before it starts.
    ASSERT_EQ(sidebar().soundRows().size(), board.sounds.size());
    for (std::size_t i = 0; i < board.sounds.size(); ++i) {
        SidebarRow* row = sidebar().soundRows()[i];
        EXPECT_EQ(row->id(), board.sounds[i].id);
        EXPECT_EQ(row->trailing(), QString::number(model->usage(board.sounds[i].id)));
        EXPECT_EQ(row->isHighlighted(), board.sounds[i].id == model->editingSoundID());
    }
    // Needs a board with at least two sounds: with one, front and back would be the same row, and
    // it could not be both highlighted and not.
    SidebarRow* last = sidebar().soundRows().back();
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(model->editingSoundID(), last->id());
    EXPECT_TRUE(last->isHighlighted());
    EXPECT_FALSE(sidebar().soundRows().front()->isHighlighted());
    EXPECT_EQ(model->studioTab(), StudioTab::sounds);
}

} // namespace
} // namespace tessul
