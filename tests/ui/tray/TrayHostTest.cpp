// The test tray of tests/support, proved with a plain QSystemTrayIcon: on a private
// session bus and X server, Qt finds the tray, and the item shows up there with its
// icon and tooltip, follows their changes, answers a click and goes when hidden.
#include "support/DBusSession.h"
#include "support/Programs.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/StatusNotifierHost.h"
#include "support/XvfbServer.h"

#include <QApplication>
#include <QPainter>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tessul {
namespace {

QIcon squareIcon(QColor colour) {
    QPixmap pixmap(22, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class TrayHostTest : public ::testing::Test {
protected:
    // One desk for the whole binary: Qt decides once per process whether a tray exists.
    static void SetUpTestSuite() {
        for (const char* program : {"dbus-daemon", "Xvfb"}) {
            if (!test::onPath(program)) {
                missing_ = std::string(program) + " is not installed";
                return;
            }
        }
        bus_ = new test::DBusSession;
        xvfb_ = new test::XvfbServer;
        host_ = new test::StatusNotifierHost;
        const auto address = bus_->start();
        const auto display = xvfb_->start();
        if (!address || !display) {
            failed_ = true;
            return;
        }
        env_.emplace_back(
            std::make_unique<test::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address->c_str()));
        env_.emplace_back(std::make_unique<test::ScopedEnv>("DISPLAY", display->c_str()));
        env_.emplace_back(std::make_unique<test::ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
        env_.emplace_back(std::make_unique<test::ScopedEnv>("XDG_CURRENT_DESKTOP", nullptr));
        static int argc = 1;
        static char name[] = "tessul-tray-test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        // The tray first, before anything in the application asks for one.
        failed_ = !host_->start(QString::fromStdString(*address));
    }

    static void TearDownTestSuite() {
        delete host_;
        delete app_;
        app_ = nullptr;
        delete xvfb_;
        delete bus_;
        env_.clear();
    }

    void SetUp() override {
        if (!missing_.empty()) {
            if (test::requireServers()) {
                FAIL() << missing_;
            }
            GTEST_SKIP() << missing_;
        }
        ASSERT_FALSE(failed_) << "the private bus, the X server or the tray host did not start";
    }

    // The one item on the tray, once its properties satisfy `ready`.
    std::optional<test::TrayItem>
    itemWhen(const std::function<bool(const test::TrayItem&)>& ready) const {
        std::optional<test::TrayItem> found;
        test::pumpUntil(
            [&] {
                const auto items = host_->items();
                if (items.size() == 1 && ready(items[0])) {
                    found = items[0];
                }
                return found.has_value();
            },
            std::chrono::milliseconds(5000));
        return found;
    }

    static inline std::string missing_;
    static inline bool failed_ = false;
    static inline test::DBusSession* bus_ = nullptr;
    static inline test::XvfbServer* xvfb_ = nullptr;
    static inline test::StatusNotifierHost* host_ = nullptr;
    static inline std::vector<std::unique_ptr<test::ScopedEnv>> env_;
    static inline QApplication* app_ = nullptr;
};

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
