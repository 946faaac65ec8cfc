/*
 * Checks that the theme reads light or dark from the application's palette, whoever set it, and
 * that symbols looked up by name have a shape of reasonable size. The theme is one shared instance
 * that depends on the QApplication, so its test makes the application first; it ends with the
 * light appearance in place.
 */
#include "ui/theme/Theme.h"
#include "support/WidgetApp.h"
#include "ui/theme/Symbols.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessul {
namespace {

TEST(ThemeTest, FollowsTheLightnessOfTheApplicationPalette) {
    test::widgetApp();
    Theme& theme = Theme::instance();
    QSignalSpy changes(&theme, &Theme::changed);

    // A dark palette that the desktop, not the theme, made.
    QPalette desktop;
    desktop.setColor(QPalette::Window, QColor(0x20, 0x22, 0x25));
    desktop.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(desktop);
    EXPECT_EQ(theme.appearance(), Appearance::dark);
    EXPECT_EQ(theme.color(ColorRole::windowBackground),
              Theme::color(ColorRole::windowBackground, Appearance::dark));

    Theme::use(Appearance::light);
    EXPECT_EQ(theme.appearance(), Appearance::light);
    // One signal for the desktop's palette and one for the switch to light; a third would mean
    // that a switch was announced twice.
    EXPECT_EQ(changes.count(), 2);
    // Each palette the theme makes must be recognised as the appearance it was made for.
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        EXPECT_EQ(Theme::appearanceOf(Theme::palette(a)), a);
    }
}

TEST(ThemeTest, EverySymbolTheViewsNameIsDrawnInsideItsBox) {
    const char* names[] = {"play.fill",
                           "checkmark",
                           "checkmark.circle.fill",
                           "exclamationmark.triangle.fill",
                           "mic",
                           "mic.fill",
                           "lock.fill",
                           "waveform",
                           "speaker.fill",
                           "speaker.wave.3.fill",
                           "headphones",
                           "arrow.uturn.backward",
                           "square.and.arrow.down",
                           "doc",
                           "plus",
                           "ellipsis.circle",
                           "arrow.right",
                           "minus.circle",
                           "trash"};
    const QRectF box(0, 0, Symbols::box, Symbols::box);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto symbol = Symbols::named(name);
        ASSERT_TRUE(symbol.has_value());
        const QRectF bounds = symbol->boundingRect();
        // The bounds must cover more than 15% of the box, which an empty or nearly flat shape does
        // not: in a box of side 20, more than 60 of 400.
        EXPECT_GT(bounds.width() * bounds.height(), 0.15 * box.width() * box.height());
        EXPECT_TRUE(box.contains(bounds));
    }
    // An unknown name gives no symbol instead of a substitute.
    EXPECT_FALSE(Symbols::named("keyboard.badge.ellipsis").has_value());
}

} // namespace
} // namespace tessul
