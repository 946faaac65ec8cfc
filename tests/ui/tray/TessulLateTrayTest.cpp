// Tessul started before the desktop's tray, as a log-in autostart often is: it opens
// as a program without a tray, takes the tray when it comes, from then on keeps
// running when its windows close, and goes back to its main window when the tray goes.
#include "TrayDesk.h"

#include "ui/NullServices.h"

#include "app/AppModel.h"
#include "ui/app/PanelWindow.h"
#include "ui/app/TessulApp.h"
#include "ui/app/TrayIcon.h"
#include "ui/app/Windows.h"
#include "ui/simple/SimpleWindow.h"

#include <QTimer>

namespace tessul {
namespace {

using TessulLateTrayTest = test::LateTrayDesk;

TEST_F(TessulLateTrayTest, ATrayThatComesAfterTessulTakesItsIconUntilItGoes) {
    const test::TempHome home;
    TessulApp app(test::nullServices(home), {});
    app.start();
    ASSERT_FALSE(app.tray()->shown());
    auto* main = qobject_cast<SimpleWindow*>(app.windows().find("main"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->standalone());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());

    ASSERT_TRUE(host_->start(address_)) << "the tray did not start";
    const auto item = itemWhen([](const test::TrayItem& i) { return !i.icons.empty(); });
    ASSERT_TRUE(item) << "Tessul's item did not reach the tray that came later";
    EXPECT_EQ(item->toolTipTitle.toStdString(), "Tessul");
    EXPECT_TRUE(app.tray()->shown());
    // The main window is the one a tray sits beside now.
    EXPECT_FALSE(main->standalone());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    // Closing the window keeps Tessul running, as with a tray from the start.
    QTimer::singleShot(0, main, &QWidget::close);
    QTimer::singleShot(500, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7) << "closing the main window quit Tessul";
    host_->activate(item->service, 200, 12);
    ASSERT_TRUE(test::pumpUntil([&] { return app.panel()->isVisible(); }))
        << "the click did not open the panel";

    // The tray goes: the main window comes back in the panel's place.
    host_->stop();
    ASSERT_TRUE(test::pumpUntil([&] { return !app.tray()->shown(); }))
        << "Tessul did not see the tray go";
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->standalone());
    EXPECT_FALSE(app.panel()->isVisible());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());

    // And it comes back: the item is there again.
    ASSERT_TRUE(host_->start(address_));
    EXPECT_TRUE(itemWhen([](const test::TrayItem& i) { return !i.icons.empty(); }))
        << "Tessul's item did not come back to the restarted tray";
    EXPECT_TRUE(app.tray()->shown());
}

} // namespace
} // namespace tessul
