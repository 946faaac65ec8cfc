// Tessul on a desktop with a tray: its item appears there with its icon and the
// tooltip "Tessul", a click on it opens the panel by the icon, and no window opens by
// itself.
#include "TrayDesk.h"

#include "app/AppModel.h"
#include "platform/null/NullDevices.h"
#include "platform/null/NullHotKeySource.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullKeySource.h"
#include "platform/null/NullOutput.h"
#include "platform/null/NullSessionState.h"
#include "support/TempFolder.h"
#include "ui/app/PanelWindow.h"
#include "ui/app/TessulApp.h"
#include "ui/app/TrayIcon.h"
#include "ui/app/Windows.h"

#include <QSystemTrayIcon>

namespace tessul {
namespace {

using TessulTrayTest = test::TrayDesk;

AppServices nullServices(const test::TempHome& home) {
    AppServices services;
    services.keySources.push_back(std::make_unique<NullKeySource>());
    services.hotKeys = std::make_unique<NullHotKeySource>();
    services.output = std::make_unique<NullOutput>();
    services.devices = std::make_unique<NullDevices>();
    services.session = std::make_unique<NullSessionState>();
    services.input = std::make_unique<NullInput>();
    services.settingsFile = QString::fromStdString((home.dataHome() / "settings.ini").string());
    return services;
}

TEST_F(TessulTrayTest, TheItemShowsTheIconAndAClickOpensThePanelAndNoWindow) {
    const test::TempHome home;
    TessulApp app(nullServices(home), {"tessul"});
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
