// The application's windows and its start without a tray, offscreen (which has none).
#include "NullServices.h"

#include "app/AppModel.h"
#include "support/WidgetApp.h"
#include "ui/app/TessulApp.h"
#include "ui/app/Windows.h"
#include "ui/controls/Switch.h"
#include "ui/menu/StatusStrip.h"
#include "ui/simple/SimpleWindow.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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

TEST_F(TessulAppTest, WithoutATrayTheMainWindowCarriesThePanelAndClosingItQuits) {
    TessulApp tessul(test::nullServices(home_), {"tessul"});
    tessul.start();
    auto* main = qobject_cast<SimpleWindow*>(tessul.windows().find("main"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());

    // No key source starts here: the panel's warning and its fix show at start.
    ASSERT_TRUE(main->standalone());
    StatusStrip* status = main->statusStrip();
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(status->text().toStdString(), "Can't hear your keys");
    EXPECT_EQ(status->buttonText().toStdString(), "Fix…");
    // The sounds switch works from here, both ways.
    Switch* sounds = main->soundsSwitch();
    ASSERT_TRUE(sounds->isVisible());
    EXPECT_TRUE(sounds->isChecked());
    QTest::mouseClick(sounds, Qt::LeftButton);
    EXPECT_FALSE(tessul.model().soundsOn());
    tessul.model().setSoundsOn(true);
    EXPECT_TRUE(sounds->isChecked());
    // The panel's "Open Tessul…" is this window; its "Settings…" and "Quit" are here too.
    EXPECT_TRUE(main->settingsLink()->isVisible());
    EXPECT_TRUE(main->quitButton()->isVisible());
    EXPECT_EQ(main->quitButton()->text().toStdString(), "Quit");
    // A main window without the panel's parts is the one a tray sits beside.
    SimpleWindow plain(tessul.model(), tessul.windows());
    plain.show();
    EXPECT_FALSE(plain.statusStrip()->isVisible());
    EXPECT_FALSE(plain.soundsSwitch()->isVisible());
    EXPECT_FALSE(plain.quitButton()->isVisible());
    plain.close();

    QTimer::singleShot(0, main, &QWidget::close);
    QTimer::singleShot(5000, [] { QCoreApplication::exit(2); }); // in case it does not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace tessul
