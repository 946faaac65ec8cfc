#include "StudioFixture.h"
#include "support/TempFolder.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Pill.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/studio/KeysView.h"
#include "ui/studio/StudioSidebar.h"
#include "ui/studio/sounds/SoundsView.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessul {
namespace {

class StudioWindowTest : public test::StudioTest {};

TEST_F(StudioWindowTest, TheTitleIsTheBoardsNameAndTheSubtitleSaysWhoseItIs) {
    StudioWindow& studio = open();
    EXPECT_EQ(studio.windowTitle(), "Deep");
    EXPECT_EQ(studio.subtitle()->text(), "Built in · editing makes your own copy");

    // The first edit of a factory board makes it the user's own copy.
    page<KeysView>()->layoutPicker()->activated(2);
    EXPECT_EQ(model->board().layout, LayoutID::sixty);
    EXPECT_EQ(studio.windowTitle(), "Deep (mine)");
    EXPECT_EQ(studio.subtitle()->text(), "Yours");
}

TEST_F(StudioWindowTest, UndoFollowsTheStackAndTheShortcutLeavesTextFieldsTheirOwnUndo) {
    StudioWindow& studio = open();
    model->selectBoard("soft");
    EXPECT_FALSE(studio.undoButton()->isEnabled()) << "a selection empties the stack";

    page<KeysView>()->layoutPicker()->activated(2);
    ASSERT_TRUE(studio.undoButton()->isEnabled());

    // Typed into a text field, Ctrl+Z undoes the typing, not the board.
    auto* field = new QLineEdit(studio.centralWidget());
    field->show();
    field->setFocus();
    test::typeKeys(&studio, "abc");
    test::typeKey(&studio, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(model->board().layout, LayoutID::sixty);

    // Elsewhere it undoes the edit, and then there is nothing left to undo.
    field->clearFocus();
    test::typeKey(&studio, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->board().layout, LayoutID::macANSI);
    EXPECT_FALSE(studio.undoButton()->isEnabled());
    test::typeKey(&studio, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->board().layout, LayoutID::macANSI);
}

TEST_F(StudioWindowTest, AnErrorShowsInAnAlertOverTheTopmostSheetAndOKClearsIt) {
    StudioWindow& studio = open();
    model->setLastError(QStringLiteral("That isn't a Tessul board file."));
    ASSERT_TRUE(test::pumpUntil([&] { return !prompts.alerts.empty(); }));
    EXPECT_EQ(prompts.alerts.front().title, "Tessul");
    EXPECT_EQ(prompts.alerts.front().text, "That isn't a Tessul board file.");
    EXPECT_EQ(prompts.alerts.front().parent, &studio);
    prompts.pressOK();
    EXPECT_FALSE(model->lastError());

    // A later error shows again, over the sheet that is open then.
    QDialog sheet(&studio);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
    model->setLastError(QStringLiteral("Couldn't read that file."));
    ASSERT_TRUE(test::pumpUntil([&] { return !prompts.alerts.empty(); }));
    EXPECT_EQ(prompts.alerts.front().parent, &sheet);
    EXPECT_EQ(prompts.alerts.size(), 1u);
    prompts.pressOK();
    EXPECT_FALSE(model->lastError());
    test::pumpFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(StudioWindowTest, ShareProposesTheBoardsNameAsOneFileAndWritesOnlyWhenConfirmed) {
    StudioWindow& studio = open();
    test::TempFolder folder;

    // Cancelled: nothing written, nothing said.
    QTest::mouseClick(studio.shareButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.saved.size(), 1u);
    EXPECT_EQ(prompts.saved[0].proposedName, "Deep.tessul");
    EXPECT_EQ(prompts.saved[0].filters, QStringList{"Tessul board (*.tessul)"});
    test::pumpFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_FALSE(model->lastError());

    // A "/" in the name would be a folder: the proposal makes it a dash, the board keeps it.
    model->newBoard();
    model->renameBoard("AC/DC");
    prompts.saveAnswer = folder.path() / "AC-DC.tessul";
    QTest::mouseClick(studio.shareButton(), Qt::LeftButton);
    EXPECT_EQ(prompts.saved.back().proposedName, "AC-DC.tessul");
    EXPECT_EQ(model->board().name, "AC/DC");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "AC-DC.tessul"));

    // A file that cannot be written is the model's error, shown in the alert.
    prompts.saveAnswer = folder.path() / "no such folder" / "x.tessul";
    QTest::mouseClick(studio.shareButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !prompts.alerts.empty(); }));
    EXPECT_TRUE(prompts.alerts.front().text.startsWith("Couldn't save the board: "));
}

TEST_F(StudioWindowTest, EachTabChangeMakesItsPageAnewAndTheSidebarFollows) {
    StudioWindow& studio = open();
    KeysView* keysPage = page<KeysView>();
    ASSERT_NE(keysPage, nullptr);
    keysPage->setInspectorTab(1);
    EXPECT_FALSE(studio.sidebar()->soundsSection()->isVisible());

    QTest::mouseClick(studio.sections(), Qt::LeftButton, {},
                      studio.sections()->segmentRect(1).center().toPoint());
    EXPECT_EQ(model->studioTab(), StudioTab::sounds);
    EXPECT_NE(page<SoundsView>(), nullptr);
    EXPECT_TRUE(studio.sidebar()->soundsSection()->isVisible());
    EXPECT_EQ(studio.sidebar()->soundsHeader()->text(), "Sounds on Deep");

    model->setStudioTab(StudioTab::keys);
    ASSERT_NE(page<KeysView>(), nullptr);
    EXPECT_EQ(page<KeysView>()->inspectorTab(), 0) << "the new page starts afresh";
    EXPECT_EQ(studio.sections()->selectedIndex(), 0);
}

TEST_F(StudioWindowTest, ABFollowsTheModelAndABoardSelectionTurnsItOff) {
    StudioWindow& studio = open();
    QTest::mouseClick(studio.compareButton(), Qt::LeftButton);
    EXPECT_TRUE(model->comparing());
    EXPECT_TRUE(studio.compareButton()->isOn());
    QTest::mouseClick(studio.compareButton(), Qt::LeftButton);
    EXPECT_FALSE(model->comparing());
    QTest::mouseClick(studio.compareButton(), Qt::LeftButton);
    model->selectBoard("soft");
    EXPECT_FALSE(model->comparing());
    EXPECT_FALSE(studio.compareButton()->isOn());
}

TEST_F(StudioWindowTest, ABOnLooksOnInBothThemes) {
    // Drawn as the theme's other toggles: on, its capsule is tinted with the accent.
    StudioWindow& studio = open();
    Chip* ab = studio.compareButton();
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        Theme::use(appearance);
        auto fill = [ab](bool on) {
            ab->setOn(on);
            return ab->grab().toImage().pixelColor(ab->width() / 2, 3);
        };
        const QColor off = fill(false);
        const QColor on = fill(true);
        const QColor accent = Theme::instance().color(ColorRole::accent);
        auto towardAccent = [&accent](const QColor& c) {
            return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                   std::abs(c.blue() - accent.blue());
        };
        EXPECT_LT(towardAccent(on), towardAccent(off) - 20)
            << "on " << on.name().toStdString() << ", off " << off.name().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(ab)->state().checkable, true);
}

bool shown(const QPointer<QDialog>& sheet) {
    const QDialog* dialog = sheet.data();
    return dialog != nullptr && dialog->isVisible();
}

// A stand-in import sheet that counts how often it is made.
struct SheetCounter {
    int made = 0;
    QPointer<QDialog> last;
    StudioParts parts() {
        StudioParts p;
        p.importSheet = [this](AppModel&, QWidget* parent) {
            ++made;
            last = new QDialog(parent);
            return last.data();
        };
        return p;
    }
};

TEST_F(StudioWindowTest, TheImportSheetOpensOncePerSessionAndClosingItAbandonsIt) {
    SheetCounter sheets;
    open(sheets.parts());
    ImportSession review;
    review.name = "Desk";
    model->setImportSession(review);
    ASSERT_EQ(sheets.made, 1);
    ASSERT_TRUE(shown(sheets.last));

    // The live session changed in place keeps its sheet; a new session gets a new one.
    review.name = "My desk";
    model->setImportSession(review);
    EXPECT_EQ(sheets.made, 1);
    model->setImportSession(ImportSession{});
    EXPECT_EQ(sheets.made, 2);

    // Closed by Esc or the title bar, the sheet abandons its session; abandoned by the
    // model, the session takes its sheet away.
    sheets.last.data()->reject();
    EXPECT_FALSE(model->importSession());
    model->setImportSession(ImportSession{});
    ASSERT_EQ(sheets.made, 3);
    model->setImportSession(std::nullopt);
    EXPECT_FALSE(shown(sheets.last));
}

} // namespace
} // namespace tessul
