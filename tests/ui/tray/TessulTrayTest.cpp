// Tessul on a desktop with a tray: its item appears there with its icon and the
// tooltip "Tessul", a click on it opens the panel by the icon, no window opens by
// itself, and a right click gives the host a menu of the panel's main actions.
#include "TrayDesk.h"

#include "ui/NullServices.h"

#include "app/AppModel.h"
#include "ui/app/PanelWindow.h"
#include "ui/app/TessulApp.h"
#include "ui/app/TrayIcon.h"
#include "ui/app/Windows.h"

#include <string>
#include <vector>

namespace tessul {
namespace {

using TessulTrayTest = test::TrayDesk;

TEST_F(TessulTrayTest, TheItemShowsTheIconAndAClickOpensThePanelAndNoWindow) {
    const test::TempHome home;
    TessulApp app(test::nullServices(home), {});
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

TEST_F(TessulTrayTest, ARightClickOnTheItemGivesThePanelsMainActions) {
    const test::TempHome home;
    TessulApp app(test::nullServices(home), {});
    app.start();
    const auto item = itemWhen([](const test::TrayItem& i) { return !i.icons.empty(); });
    ASSERT_TRUE(item) << "Tessul's item did not reach the tray";
    // Without a menu the item names none, and a host's right click finds nothing there.
    ASSERT_FALSE(item->menu.isEmpty());
    ASSERT_NE(item->menu.toStdString(), "/NO_DBUSMENU");

    const auto menu = host_->menu(*item);
    ASSERT_TRUE(menu) << "the host could not read the item's menu at " << item->menu.toStdString();
    std::vector<std::string> labels;
    for (const test::TrayMenuEntry& entry : *menu) {
        labels.push_back(entry.label.toStdString());
    }
    ASSERT_EQ(labels, (std::vector<std::string>{"Sounds on", "Open Tessul…", "Settings…", "Quit"}));
    const test::TrayMenuEntry sounds = menu->front();
    EXPECT_EQ(sounds.toggleState, 1);

    // The host's click reaches the model.
    host_->clickMenu(*item, sounds.id);
    EXPECT_TRUE(test::pumpUntil([&] { return !app.model().soundsOn(); }))
        << "the click on \"Sounds on\" did not switch the sounds off";
    host_->clickMenu(*item, (*menu)[1].id);
    EXPECT_TRUE(test::pumpUntil([&] {
        const QWidget* main = app.windows().find("main");
        return main && main->isVisible();
    })) << "\"Open Tessul…\" did not open the main window";
}

} // namespace
} // namespace tessul
