// Tessul on a desktop with a tray: its item appears there with its icon and the
// tooltip "Tessul", a click on it opens the panel by the icon, and no window opens by
// itself.
#include "TrayDesk.h"

#include "ui/NullServices.h"

#include "app/AppModel.h"
#include "ui/app/PanelWindow.h"
#include "ui/app/TessulApp.h"
#include "ui/app/TrayIcon.h"
#include "ui/app/Windows.h"

#include <QSystemTrayIcon>

namespace tessul {
namespace {

using TessulTrayTest = test::TrayDesk;

TEST_F(TessulTrayTest, TheItemShowsTheIconAndAClickOpensThePanelAndNoWindow) {
    const test::TempHome home;
    TessulApp app(test::nullServices(home), {"tessul"});
    app.start();
    ASSERT_NE(app.tray(), nullptr) << "Tessul did not find the tray";
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    const auto item = itemWhen([](const test::TrayItem& i) { return !i.icons.empty(); });
    ASSERT_TRUE(item) << "Tessul's item did not reach the tray";
    EXPECT_EQ(item->toolTipTitle.toStdString(), "Tessul");
    // No key source can start here: the icon says the keys are not heard.
    ASSERT_EQ(app.tray()->state(), TrayState::needsInput);
    const QImage& shown = item->icons.front();
    const QImage ours = trayIcon(TrayState::needsInput).pixmap(shown.size()).toImage();
    const QPoint middle(shown.width() / 2, shown.height() / 2);
    EXPECT_NE(qAlpha(shown.pixel(middle)), 0);
    EXPECT_EQ(shown.pixel(middle), ours.convertToFormat(QImage::Format_ARGB32).pixel(middle));

    host_->activate(item->service, 200, 12);
    ASSERT_TRUE(test::pumpUntil([&] { return app.panel()->isVisible(); }))
        << "the click did not open the panel";
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            EXPECT_EQ(window, app.panel()) << window->metaObject()->className() << " is open";
        }
    }
    EXPECT_EQ(app.windows().find("main"), nullptr);
}

} // namespace
} // namespace tessul
