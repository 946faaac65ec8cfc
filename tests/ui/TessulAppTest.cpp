// The application's windows, its start without a tray, offscreen (which has none), and
// the board files of its command line.
#include "NullServices.h"

#include "app/AppModel.h"
#include "core/BoardFile.h"
#include "support/QtApp.h"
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

#include <fstream>

namespace tessul {
namespace {

class TessulAppTest : public ::testing::Test {
protected:
    QApplication& app_ = test::widgetApp(); // before any widget
    test::TempHome home_;
};

TEST_F(TessulAppTest, EachWindowIsMadeOnceWithItsTitleAndSize) {
    TessulApp tessul(test::nullServices(home_), {});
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
    TessulApp tessul(test::nullServices(home_), {});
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

TEST_F(TessulAppTest, BoardFilesOfTheCommandLineAreImportedAndShownInTheStudio) {
    struct NoSamples final : SampleSource {
        std::shared_ptr<const std::vector<float>> samples(const std::string&) const override {
            return nullptr;
        }
    };
    const auto good = home_.dataHome() / "Shared Board.tessul";
    std::ofstream(good) << BoardFile::encode(
        Board("shared", "Shared Board", "", "#8E8E93", BuildParts(), {}, {}), {}, NoSamples());
    const auto junk = home_.dataHome() / "junk.tessul";
    std::ofstream(junk) << "not a board";

    CommandLine options;
    options.files = {QString::fromStdString(good.string())};
    TessulApp tessul(test::nullServices(home_), options);
    tessul.start();
    // An import may finish on a later turn of the loop.
    EXPECT_TRUE(test::pumpUntil([&] { return tessul.model().board().name == "Shared Board"; }));
    QWidget* studio = tessul.windows().find("studio");
    ASSERT_NE(studio, nullptr);
    EXPECT_TRUE(studio->isVisible());
    EXPECT_EQ(tessul.model().lastError(), std::nullopt);

    // One that is not a board says so, as the Studio's own import does.
    tessul.open({QString::fromStdString(junk.string())});
    EXPECT_TRUE(test::pumpUntil([&] { return tessul.model().lastError().has_value(); }));
    EXPECT_EQ(tessul.model().lastError(), QStringLiteral("That isn't a Tessul board file."));
    EXPECT_EQ(tessul.model().board().name, "Shared Board");
}

} // namespace
} // namespace tessul
