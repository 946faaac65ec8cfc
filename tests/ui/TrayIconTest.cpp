// The tray icon on the real model: not hearing the keys shows first, then whether
// they are silenced, and a change shows at once; its right-click menu runs the
// panel's main actions.
#include "ViewFixture.h"

#include "ui/app/PanelWindow.h"
#include "ui/app/TrayIcon.h"
#include "ui/controls/ErrorNote.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/WrappedLabel.h"
#include "ui/menu/MenuPanel.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tessul {
namespace {

using TrayIconTest = test::ViewTest;

TEST_F(TrayIconTest, ShowsNotHearingThenSilencedThenSounding) {
    keysAllowed = false;
    start();
    model->setSoundsOn(false);
    {
        PanelWindow panel(*model, *windows);
        TrayIcon tray(*model, panel, *windows);
        // Not hearing the keys wins over the silence.
        EXPECT_EQ(tray.state(), TrayState::needsInput);
    }

    windows.reset();
    keysAllowed = true;
    run();
    windows = std::make_unique<Windows>(*model);
    PanelWindow panel(*model, *windows);
    TrayIcon tray(*model, panel, *windows);
    ASSERT_EQ(model->tapState(), TapState::listening);
    EXPECT_EQ(tray.state(), TrayState::quiet);
    model->setSoundsOn(true);
    EXPECT_EQ(tray.state(), TrayState::playing);
    session->isLocked = true;
    model->refreshState();
    EXPECT_EQ(tray.state(), TrayState::quiet);
}

// A failed save or unreadable data set at start is told in the panel, which grows to
// hold the note and shrinks again once "OK" forgets it.
TEST_F(TrayIconTest, ThePanelTellsWhatCouldNotBeSavedUntilOK) {
    start();
    PanelWindow window(*model, *windows);
    MenuPanel& panel = window.panel();
    const int height = window.height();
    EXPECT_FALSE(panel.errorNote().isVisibleTo(&panel));

    const QString error = QStringLiteral(
        "2 of your boards could not be read and were set aside: Deep (mine) and a much "
        "longer name.json, Soft (mine).json. The list of your recordings could not be read "
        "and was set aside as index.json.bad.");
    model->setLastError(error);
    window.show();
    ASSERT_TRUE(panel.errorNote().isVisible());
    EXPECT_EQ(panel.errorNote().text()->text(), error);
    EXPECT_GT(window.height(), height);
    EXPECT_EQ(window.height(), panel.height());
    // Every line of the text fits.
    WrappedLabel* text = panel.errorNote().text();
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));

    QTest::mouseClick(panel.errorNote().okButton(), Qt::LeftButton);
    EXPECT_FALSE(model->lastError());
    EXPECT_FALSE(panel.errorNote().isVisible());
    EXPECT_EQ(window.height(), height);
}

TEST_F(TrayIconTest, TheRightClickMenuHoldsThePanelsMainActions) {
    start();
    PanelWindow panel(*model, *windows);
    TrayIcon tray(*model, panel, *windows);
    // Offscreen there is no tray to show the icon in.
    EXPECT_FALSE(tray.shown());
    EXPECT_EQ(tray.icon(), nullptr);

    std::map<std::string, QAction*> actions;
    std::vector<std::string> texts;
    for (QAction* action : tray.menu().actions()) {
        if (!action->isSeparator()) {
            texts.push_back(action->text().toStdString());
            actions[texts.back()] = action;
        }
    }
    ASSERT_EQ(texts, (std::vector<std::string>{"Sounds on", "Open Tessul…", "Settings…", "Quit"}));

    // "Sounds on" shows the sounds and sets them, both ways.
    QAction* sounds = actions["Sounds on"];
    ASSERT_TRUE(sounds->isCheckable());
    EXPECT_TRUE(sounds->isChecked());
    sounds->trigger();
    EXPECT_FALSE(model->soundsOn());
    model->setSoundsOn(true);
    EXPECT_TRUE(sounds->isChecked());

    // "Open Tessul…" opens the main window, or the Studio with the advanced editor on.
    actions["Open Tessul…"]->trigger();
    ASSERT_NE(windows->find("main"), nullptr);
    EXPECT_TRUE(windows->find("main")->isVisible());
    EXPECT_EQ(windows->find("studio"), nullptr);
    model->setAdvanced(true);
    actions["Open Tessul…"]->trigger();
    ASSERT_NE(windows->find("studio"), nullptr);
    EXPECT_TRUE(windows->find("studio")->isVisible());

    actions["Settings…"]->trigger();
    ASSERT_NE(windows->find("settings"), nullptr);
    EXPECT_TRUE(windows->find("settings")->isVisible());

    QTimer::singleShot(0, actions["Quit"], &QAction::trigger);
    QTimer::singleShot(5000, [] { QCoreApplication::exit(2); }); // in case it does not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST(PanelWindowTest, ThePanelOpensByTheIconAndStaysOnTheScreen) {
    const QSize panel(300, 500);
    const QRect screen(0, 0, 1920, 1080);
    struct PlaceCase {
        QRect icon;
        QPoint pointer;
        QPoint at;
    };
    for (const PlaceCase c : {
             // A top bar: under the icon, centred on it.
             PlaceCase{QRect(1000, 0, 24, 24), {}, QPoint(862, 28)},
             // A bottom panel: above it.
             PlaceCase{QRect(1000, 1056, 24, 24), {}, QPoint(862, 552)},
             // At the right edge: kept on the screen.
             PlaceCase{QRect(1896, 0, 24, 24), {}, QPoint(1620, 28)},
             // A tray that does not say where its icon is: at the pointer.
             PlaceCase{QRect(), QPoint(100, 10), QPoint(0, 15)},
         }) {
        EXPECT_EQ(PanelWindow::placement(panel, c.icon, c.pointer, screen), c.at);
    }
}

} // namespace
} // namespace tessul
