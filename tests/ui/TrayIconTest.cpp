// The tray icon on the real model: not hearing the keys shows first, then whether
// they are silenced, and a change shows at once.
#include "ViewFixture.h"

#include "ui/app/PanelWindow.h"
#include "ui/app/TrayIcon.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

class TrayIconTest : public test::ViewTest {
protected:
    static QImage picture(const QIcon& icon) { return icon.pixmap(22, 22).toImage(); }

    void expectState(TrayIcon& tray, TrayState state) {
        EXPECT_EQ(tray.state(), state);
        EXPECT_EQ(picture(tray.icon().icon()), picture(trayIcon(state)));
    }
};

TEST_F(TrayIconTest, ShowsNotHearingThenSilencedThenSounding) {
    keysAllowed = false;
    start();
    model->setSoundsOn(false);
    {
        PanelWindow panel(*model, *windows);
        TrayIcon tray(*model, panel);
        // Not hearing the keys wins over the silence.
        expectState(tray, TrayState::needsInput);
        EXPECT_EQ(tray.icon().toolTip().toStdString(), "Tessul");
    }

    windows.reset();
    keysAllowed = true;
    run();
    windows = std::make_unique<Windows>(*model);
    PanelWindow panel(*model, *windows);
    TrayIcon tray(*model, panel);
    ASSERT_EQ(model->tapState(), TapState::listening);
    expectState(tray, TrayState::quiet);
    model->setSoundsOn(true);
    expectState(tray, TrayState::playing);
    session->isLocked = true;
    model->refreshState();
    expectState(tray, TrayState::quiet);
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
