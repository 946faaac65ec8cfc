/*
 * Pins down how two flags choose the tray's picture, then checks that the icons can really be
 * drawn. Each icon is rasterised at 22 by 22 through Qt's SVG support, so a picture that fails to
 * load, has an empty middle or equals another one shows up here.
 */
#include "ui/theme/AppIcons.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <set>

namespace tessul {
namespace {

TEST(AppIconsTest, TheTrayShowsWhetherKeysAreHeardThenWhetherTheySound) {
    struct StateCase {
        bool listening;
        bool quiet;
        TrayState state;
    };
    for (const StateCase c :
         {StateCase{false, false, TrayState::needsInput},
          StateCase{false, true, TrayState::needsInput}, StateCase{true, true, TrayState::quiet},
          StateCase{true, false, TrayState::playing}}) {
        EXPECT_EQ(trayState(c.listening, c.quiet), c.state);
    }
}

TEST(AppIconsTest, EveryIconIsCompiledInAndDrawnByTheSvgPlugin) {
    test::widgetApp();
    std::set<qint64> pictures;
    for (const QIcon& icon : {trayIcon(TrayState::needsInput), trayIcon(TrayState::quiet),
                              trayIcon(TrayState::playing), applicationIcon()}) {
        const QImage image = icon.pixmap(22, 22).toImage();
        ASSERT_FALSE(image.isNull()) << "is libqt6svg6 installed?";
        EXPECT_EQ(image.size(), QSize(22, 22));
        EXPECT_NE(image.pixel(11, 11), 0u) << "the middle of every icon is drawn";
        // The set holds a hash of the raw pixels, so two icons that come out alike count once and
        // the size falls below four.
        pictures.insert(image.cacheKey() == 0 ? 0
                                              : qHashBits(image.constBits(), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 4u);
}

} // namespace
} // namespace tessul
