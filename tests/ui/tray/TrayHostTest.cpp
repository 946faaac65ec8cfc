// The test tray of tests/support, proved with a plain QSystemTrayIcon: on a private
// session bus and X server, Qt finds the tray, and the item shows up there with its
// icon and tooltip, follows their changes, answers a click and goes when hidden.
#include "TrayDesk.h"

#include <QPainter>
#include <QSystemTrayIcon>

namespace tessul {
namespace {

QIcon squareIcon(QColor colour) {
    QPixmap pixmap(22, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

using TrayHostTest = test::TrayDesk;

TEST_F(TrayHostTest, AnItemAppearsWithItsIconAndTooltipAndAnswersAClick) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    QSystemTrayIcon tray(squareIcon(Qt::red));
    tray.setToolTip("Tessul");
    std::vector<QSystemTrayIcon::ActivationReason> clicks;
    QObject::connect(&tray, &QSystemTrayIcon::activated,
                     [&](QSystemTrayIcon::ActivationReason why) { clicks.push_back(why); });
    tray.show();

    const auto item = itemWhen([](const test::TrayItem& i) { return i.reads > 0; });
    ASSERT_TRUE(item) << "no item registered with the tray";
    EXPECT_EQ(item->toolTipTitle, "Tessul");
    ASSERT_FALSE(item->icons.empty());
    const QImage& icon = item->icons.front();
    EXPECT_EQ(QColor(icon.pixel(icon.width() / 2, icon.height() / 2)), QColor(Qt::red));

    // A new icon is read again when the item announces it.
    tray.setIcon(squareIcon(Qt::blue));
    const auto changed = itemWhen([](const test::TrayItem& i) {
        return !i.icons.empty() && QColor(i.icons.front().pixel(5, 5)) == QColor(Qt::blue);
    });
    EXPECT_TRUE(changed) << "the changed icon did not reach the tray";

    host_->activate(item->service, 100, 10);
    EXPECT_TRUE(test::pumpUntil([&] { return !clicks.empty(); }));
    EXPECT_EQ(clicks, std::vector<QSystemTrayIcon::ActivationReason>{QSystemTrayIcon::Trigger});

    tray.hide();
    EXPECT_TRUE(test::pumpUntil([] { return host_->items().empty(); }))
        << "the hidden item stayed on the tray";
}

} // namespace
} // namespace tessul
