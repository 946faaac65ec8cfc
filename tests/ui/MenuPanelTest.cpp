// The tray panel on the real model: what it says for each state of the key tap and
// each reason for silence, and what its switch, board rows, buttons and list do.
#include "ViewFixture.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"
#include "ui/controls/SymbolView.h"
#include "ui/menu/BoardRow.h"
#include "ui/menu/MenuPanel.h"
#include "ui/menu/StatusStrip.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessul {
namespace {

class MenuPanelTest : public test::ViewTest {
protected:
    // Builds and shows the panel on the first call and returns the same one until panel_ is reset.
    // The model and the windows must exist by then, and the moment of the first call matters: a
    // panel made before a change has to follow it, one made after merely starts with it.
    MenuPanel& panel() {
        if (!panel_) {
            panel_ = std::make_unique<MenuPanel>(*model, *windows);
            showAndWait(*panel_);
        }
        return *panel_;
    }

    void TearDown() override {
        // Message boxes are top-level widgets of their own, so one left open could be found by the
        // search in a later test. topLevelWidgets() returns a list by value, which is why deleting
        // inside the loop does not disturb it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(w)) {
                delete w;
            }
        }
        panel_.reset();
    }

    std::unique_ptr<MenuPanel> panel_;
};

enum class Tap { denied, tooLate, listening };
enum class Quiet { none, off, mic, locked, recordingWhileOff, closePlacement, noServer };

// A state to bring about and what the panel must then show. An empty symbol or button text means
// that the strip has none.
struct StateCase {
    Tap tap;
    Quiet quiet;
    const char* subtitle;
    const char* status;
    const char* symbol;
    const char* button;
    bool banner;
};

TEST_F(MenuPanelTest, SaysWhetherKeysAreHeardAndWhyTheyAreSilent) {
    const StateCase cases[] = {
        {Tap::listening, Quiet::none, "Deep · On the desk", "Listening", "checkmark.circle.fill",
         "", false},
        {Tap::listening, Quiet::closePlacement, "Deep · Close", "Listening",
         "checkmark.circle.fill", "", false},
        // Switched off: only the subtitle says so.
        {Tap::listening, Quiet::off, "Off · keys are silent", "Listening", "checkmark.circle.fill",
         "", false},
        {Tap::listening, Quiet::mic, "Silent while your microphone is on",
         "Silent while your microphone is on", "mic.fill", "", true},
        {Tap::listening, Quiet::locked, "Paused while you type a password",
         "Paused while you type a password", "lock.fill", "", true},
        // Recording wins over off.
        {Tap::listening, Quiet::recordingWhileOff, "Quiet while recording your keyboard",
         "Quiet while recording your keyboard", "waveform", "", true},
        // A missing permission wins over any silence in the strip.
        {Tap::denied, Quiet::locked, "Paused while you type a password", "Can't hear your keys",
         "exclamationmark.triangle.fill", "Fix…", false},
        {Tap::denied, Quiet::none, "Deep · On the desk", "Can't hear your keys",
         "exclamationmark.triangle.fill", "Fix…", false},
        {Tap::tooLate, Quiet::mic, "Silent while your microphone is on", "Permission granted.", "",
         "Relaunch", false},
        {Tap::listening, Quiet::noServer, "Deep · On the desk", "No sound server", "speaker.fill",
         "", false},
    };
    writePacks();
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.subtitle + std::string(" / ") + c.status);
        panel_.reset();
        windows.reset();
        model.reset();
        std::filesystem::remove(settingsFile()); // each case from a first start
        keysAllowed = c.tap != Tap::denied;
        make();
        keys->startFails = c.tap == Tap::tooLate;
        model->start();
        waitForBank();
        windows = std::make_unique<Windows>(*model);
        MenuPanel& shown = panel(); // made before the change, so that it follows it

        switch (c.quiet) {
        case Quiet::none:
            break;
        case Quiet::closePlacement: {
            StageSpec stage = model->stage();
            stage.placement = Placement::close;
            model->setStage(stage);
            break;
        }
        case Quiet::off:
            model->setSoundsOn(false);
            break;
        case Quiet::mic:
            devices->source = SourceFacts{"mic", true};
            break;
        case Quiet::locked:
            session->isLocked = true;
            break;
        case Quiet::recordingWhileOff:
            model->setSoundsOn(false);
            model->setRecording(true);
            break;
        case Quiet::noServer:
            devices->answers = false;
            output->serverUp = false;
            output->lose();
            for (int i = 1; i < AppModel::serverMissingRefreshes; ++i) {
                model->refreshState();
            }
            break;
        }
        model->refreshState();

        EXPECT_EQ(shown.subtitleLabel().text().toStdString(), c.subtitle);
        EXPECT_EQ(shown.status().text().toStdString(), c.status);
        EXPECT_STREQ(shown.status().symbolName(), c.symbol);
        EXPECT_EQ(shown.status().buttonText().toStdString(), c.button);
        EXPECT_EQ(shown.status().banner(), c.banner);
        EXPECT_EQ(shown.soundsSwitch().isChecked(), model->soundsOn());
    }
}

TEST_F(MenuPanelTest, FixShowsHowToGrantInputMonitoring) {
    keysAllowed = false;
    start();
    QPushButton* fix = panel().status().findChild<QPushButton*>();
    ASSERT_NE(fix, nullptr);
    QTest::mouseClick(fix, Qt::LeftButton);
    QMessageBox* help = nullptr;
    // The search runs after the click has returned, so the help must open without blocking. Only a
    // visible box counts.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            help = box;
        }
    }
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->informativeText().contains("\"input\" group"));
    EXPECT_TRUE(help->informativeText().contains("log out and log in again"));
}

TEST_F(MenuPanelTest, RelaunchLetsGoOfTheHotKeyAndTheTapBeforeTheNewInstanceStarts) {
    bool tapStopped = false;
    bool hotKeyFree = false;
    int started = 0;
    // Stands in for starting a second instance and notes what is still held at the moment of the
    // call. Checking after the click would not show whether the release came before the start.
    startInstance = [&] {
        ++started;
        tapStopped = !keys->running();
        hotKeyFree = hotKeyReleased;
        return true;
    };
    writePacks();
    make();
    keys->startFails = true;
    model->start();
    waitForBank();
    windows = std::make_unique<Windows>(*model);
    ASSERT_EQ(model->tapState(), TapState::needsRelaunch);
    // A source may listen even so (one that started after the permission came): it
    // is stopped too.
    keys->startFails = false;
    // Started by hand so that there is a running source to stop. Otherwise tapStopped would be
    // true whatever the button did.
    ASSERT_TRUE(model->tap().start());
    ASSERT_TRUE(model->hotKeyRegistered());

    QPushButton* relaunch = panel().status().findChild<QPushButton*>();
    ASSERT_NE(relaunch, nullptr);
    QTest::mouseClick(relaunch, Qt::LeftButton);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(tapStopped);
    EXPECT_TRUE(hotKeyFree);
    EXPECT_FALSE(model->hotKeyRegistered());
}

TEST_F(MenuPanelTest, TheSwitchWritesSoundsOnAndFollowsTheHotKey) {
    start();
    Switch& toggle = panel().soundsSwitch();
    ASSERT_TRUE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(model->soundsOn());
    // The setting has to be in the file right after the click, without waiting for the application
    // to close.
    EXPECT_NE(settingsText().find("hearMyself=false"), std::string::npos);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(model->soundsOn());

    // The second click left the sounds on, so the hot key turns them off. The switch must follow
    // although nobody touched it.
    hotKeys->press(); // Alt+Super+K
    EXPECT_FALSE(model->soundsOn());
    EXPECT_FALSE(toggle.isChecked());
}

TEST_F(MenuPanelTest, ARowMakesItsBoardCurrentAndTheCurrentRowChangesNothing) {
    start();
    const auto& rows = panel().rows();
    ASSERT_EQ(rows.size(), model->boards().size());
    ASSERT_EQ(rows[0]->boardID(), "deep");
    EXPECT_TRUE(rows[0]->selected());
    EXPECT_EQ(rows[0]->height(), BoardRow::selectedHeight);
    EXPECT_EQ(rows[0]->secondLine().toStdString(), model->board().detail);
    EXPECT_EQ(rows[1]->height(), BoardRow::plainHeight);

    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(model->board().id, "soft");
    EXPECT_TRUE(rows[1]->selected());
    EXPECT_FALSE(rows[0]->selected());
    EXPECT_EQ(panel().subtitleLabel().text().toStdString(), model->board().name + " · On the desk");

    // Clicking the current board again: no new board, no render, no preview.
    QSignalSpy boardChanges(model.get(), &AppModel::boardChanged);
    // A preview would start a voice and raise this number.
    const std::int64_t voices = model->sound().core().keysStarted();
    QTest::mouseClick(rows[1], Qt::LeftButton);
    // Leaves time for a render or preview that starts with a delay; checking at once could miss
    // it.
    test::pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(boardChanges.count(), 0);
    EXPECT_FALSE(model->renderPending());
    EXPECT_EQ(model->sound().core().keysStarted(), voices);
    EXPECT_EQ(model->board().id, "soft");
}

TEST_F(MenuPanelTest, AUserBoardSaysYours) {
    start();
    // A copy of a real board, so only its id, name and origin differ. The first model is then
    // closed, and the next one finds the board file and the setting that names it at its start.
    Board mine = model->board();
    mine.id = "mine-0000abcd";
    mine.name = "My board";
    mine.builtIn = false;
    windows.reset();
    model.reset();
    writeUserBoard(mine);
    writeSettings("board=mine-0000abcd\n");
    run();
    windows = std::make_unique<Windows>(*model);
    ASSERT_EQ(model->board().id, mine.id);
    const BoardRow* current = panel().rows().front();
    EXPECT_TRUE(current->selected());
    EXPECT_EQ(current->secondLine().toStdString(), "Yours");
}

TEST_F(MenuPanelTest, OpenTessulOpensTheStudioOrTheMainWindowByTheAdvancedSwitch) {
    // Each round begins with new windows, so a window opened in the first can't be mistaken for
    // one of the second.
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "simple");
        panel_.reset();
        windows.reset();
        start();
        model->setAdvanced(advanced);
        QTest::mouseClick(&panel().openButton(), Qt::LeftButton);
        const QString opened = advanced ? "studio" : "main";
        const QString other = advanced ? "main" : "studio";
        ASSERT_NE(windows->find(opened), nullptr);
        EXPECT_TRUE(windows->find(opened)->isVisible());
        // Null means that the other window was never made, not just that it is hidden.
        EXPECT_EQ(windows->find(other), nullptr);
    }
}

TEST_F(MenuPanelTest, ThirtyBoardsScrollInsideAPanelOfFixedHeight) {
    start();
    const int heightWithTwo = panel().height();
    panel_.reset();
    for (int i = 0; i < 28; ++i) {
        Board mine = model->board();
        mine.id = "mine-" + std::to_string(10000000 + i);
        mine.name = "Board " + std::to_string(i);
        mine.builtIn = false;
        writeUserBoard(mine);
    }
    windows.reset();
    run();
    windows = std::make_unique<Windows>(*model);
    ASSERT_EQ(model->boards().size(), 30u);
    MenuPanel& full = panel();
    EXPECT_EQ(full.rows().size(), 30u);
    EXPECT_EQ(full.height(), heightWithTwo);
    EXPECT_EQ(full.boardList().height(), MenuPanel::listHeight);
    EXPECT_GT(full.boardList().widget()->height(), MenuPanel::listHeight);
    QScrollBar* bar = full.boardList().verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->width(), 10) << "the thin bar of every list, without arrows";
    // The wheel scrolls the list.
    QWheelEvent wheel(QPointF(50, 50), full.boardList().viewport()->mapToGlobal(QPointF(50, 50)),
                      {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(full.boardList().viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
}

TEST_F(MenuPanelTest, TheBluetoothWarningKeepsItsRoom) {
    start();
    MenuPanel& shown = panel();
    const int sliderWidth = shown.volume().width();
    EXPECT_EQ(shown.bluetoothWarning().opacity(), 0);
    EXPECT_TRUE(shown.bluetoothWarning().toolTip().isEmpty()) << "no help for an empty spot";
    devices->sink->bus = "bluetooth";
    model->refreshState();
    ASSERT_TRUE(model->onBluetooth());
    QApplication::processEvents();
    EXPECT_EQ(shown.bluetoothWarning().opacity(), 1);
    EXPECT_EQ(shown.volume().width(), sliderWidth);
    EXPECT_TRUE(shown.bluetoothWarning().toolTip().contains("the computer's speakers"));

    devices->sink->bus = "usb";
    model->refreshState();
    QApplication::processEvents();
    EXPECT_EQ(shown.bluetoothWarning().opacity(), 0);
    EXPECT_TRUE(shown.bluetoothWarning().toolTip().isEmpty());
}

} // namespace
} // namespace tessul
