// The application's windows and its start without a tray, offscreen (which has none).
#include "NullServices.h"

#include "app/AppModel.h"
#include "support/WidgetApp.h"
#include "ui/app/TessulApp.h"
#include "ui/app/Windows.h"

#include <QSystemTrayIcon>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessul {
namespace {

class TessulAppTest : public ::testing::Test {
protected:
    QApplication& app_ = test::widgetApp(); // before any widget
    test::TempHome home_;
};

TEST_F(TessulAppTest, EachWindowIsMadeOnceWithItsTitleAndSize) {
    TessulApp tessul(test::nullServices(home_), {"tessul"});
    Windows& windows = tessul.windows();
    struct WindowCase {
        const char* id;
        std::string title;
        QSize size;
        QSize resized; // by the user, within the window's least size
    };
    // The Studio names its window after the current board.
    for (const WindowCase& c :
         {WindowCase{"main", "Tessul", QSize(960, 640), QSize(1000, 700)},
          WindowCase{"studio", tessul.model().board().name, QSize(1280, 820), QSize(1150, 720)}}) {
        EXPECT_EQ(windows.find(c.id), nullptr);
        QWidget* window = windows.open(c.id);
        ASSERT_NE(window, nullptr) << c.id;
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
        EXPECT_EQ(window->size(), c.size);
        EXPECT_TRUE(window->isVisible());
        window->resize(c.resized);
        window->close();
        // Opened again: the same window, as the user left it.
        EXPECT_EQ(windows.open(c.id), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->size(), c.resized);
    }
    EXPECT_NE(windows.open("settings"), nullptr);
    EXPECT_EQ(windows.open("elsewhere"), nullptr);
}

TEST_F(TessulAppTest, WithoutATrayTheMainWindowOpensAtStartAndClosingItQuits) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    TessulApp tessul(test::nullServices(home_), {"tessul"});
    tessul.start();
    EXPECT_EQ(tessul.tray(), nullptr);
    QWidget* main = tessul.windows().find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());

    QTimer::singleShot(0, main, &QWidget::close);
    QTimer::singleShot(5000, [] { QCoreApplication::exit(2); }); // in case it does not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace tessul
