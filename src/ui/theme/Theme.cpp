#include "ui/theme/Theme.h"

#include "ui/controls/AppStyle.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>

namespace tessul {

namespace {

struct RoleColors {
    QColor light;
    QColor dark;
};

// The colour is read as 0xRRGGBB; fromRgb ignores any alpha bits, so the alpha is set separately.
QColor ink(int rgb, double alpha) {
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb));
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

RoleColors table(ColorRole role) {
    switch (role) {
    case ColorRole::primaryText:
        return {ink(0x000000, 0.85), ink(0xFFFFFF, 0.85)};
    case ColorRole::secondaryText:
        return {ink(0x000000, 0.50), ink(0xFFFFFF, 0.55)};
    case ColorRole::tertiaryText:
        return {ink(0x000000, 0.26), ink(0xFFFFFF, 0.25)};
    case ColorRole::quaternaryLabel:
        return {ink(0x000000, 0.10), ink(0xFFFFFF, 0.10)};
    case ColorRole::accent:
        return {ink(0x007AFF, 1), ink(0x0A84FF, 1)};
    case ColorRole::control:
        return {ink(0xFFFFFF, 1), ink(0xFFFFFF, 0.25)};
    case ColorRole::controlBackground:
        return {ink(0xFFFFFF, 1), ink(0x1E1E1E, 1)};
    case ColorRole::windowBackground:
        return {ink(0xECECEC, 1), ink(0x323232, 1)};
    case ColorRole::underPageBackground:
        return {ink(0xDCDCDC, 1), ink(0x282828, 1)};
    case ColorRole::separator:
        return {ink(0x000000, 0.10), ink(0xFFFFFF, 0.10)};
    case ColorRole::orange:
        return {ink(0xFF9500, 1), ink(0xFF9F0A, 1)};
    }
    return {ink(0x000000, 1), ink(0xFFFFFF, 1)};
}

// `over` drawn on `under`, as one opaque colour: the palette has no transparency.
QColor flatten(const QColor& over, const QColor& under) {
    // Black at 0.85 over a window of 0xECECEC leaves 236 × 0.15, about 35 in each channel. The
    // alpha of `under` is not used, so it has to be opaque.
    const double a = over.alphaF();
    auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(over.redF(), under.redF())),
                            static_cast<float>(mix(over.greenF(), under.greenF())),
                            static_cast<float>(mix(over.blueF(), under.blueF())));
}

} // namespace

Theme& Theme::instance() {
    static Theme* theme = new Theme; // lives as long as the application
    return *theme;
}

Theme::Theme() {
    // Without an application object there is no filter, and later palette changes would be noticed
    // only through use.
    if (qApp) {
        qApp->installEventFilter(this);
    }
    appearance_ = appearanceOf(QGuiApplication::palette());
}

QColor Theme::color(ColorRole role, Appearance appearance) {
    const RoleColors c = table(role);
    return appearance == Appearance::dark ? c.dark : c.light;
}

QPalette Theme::palette(Appearance appearance) {
    auto role = [appearance](ColorRole r) { return color(r, appearance); };
    const QColor window = role(ColorRole::windowBackground);
    const QColor base = role(ColorRole::controlBackground);
    const QColor text = flatten(role(ColorRole::primaryText), window);
    const QColor dimmed = flatten(role(ColorRole::tertiaryText), window);
    // The dark control colour is translucent white, so the dark button takes a fixed opaque grey
    // instead.
    const QColor button = appearance == Appearance::dark ? QColor(0x4A, 0x4A, 0x4A) : base;

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, flatten(role(ColorRole::quaternaryLabel), base));
    p.setColor(QPalette::Text, flatten(role(ColorRole::primaryText), base));
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, role(ColorRole::accent));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, role(ColorRole::accent));
    p.setColor(QPalette::PlaceholderText, dimmed);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    const QColor light = appearance == Appearance::dark ? button.lighter(130) : Qt::white;
    p.setColor(QPalette::Light, light);
    // The bevel shades are derived from the button colour, with larger factors giving darker
    // results.
    p.setColor(QPalette::Midlight, button.darker(110));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(160));
    p.setColor(QPalette::Shadow, Qt::black);
    // Setting a colour without a group sets it for all groups, so the disabled colours must come
    // after the general ones.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, r, dimmed);
    }
    return p;
}

// Text lighter than its window means dark, and a tie counts as light. The palettes built above
// pass clearly: about 0.88 against 0.20 for dark, 0.14 against 0.93 for light.
Appearance Theme::appearanceOf(const QPalette& palette) {
    return palette.color(QPalette::WindowText).lightnessF() >
                   palette.color(QPalette::Window).lightnessF()
               ? Appearance::dark
               : Appearance::light;
}

void Theme::use(Appearance appearance) {
    QApplication::setPalette(palette(appearance));
    // The palette must be set first, since follow reads it back. When the event arrives later,
    // follow finds nothing new and emits nothing.
    instance().follow(); // at once, not only when the change event arrives
}

QStyle* Theme::makeStyle() {
    return new AppStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

bool Theme::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of other objects too, so those are left
    // out here. The event is only observed and goes on to its receiver.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        follow();
    }
    return QObject::eventFilter(watched, event);
}

void Theme::follow() {
    const Appearance now = appearanceOf(QGuiApplication::palette());
    if (now == appearance_) {
        return;
    }
    // Stored before the signal, so that slots asking for the current appearance already get the
    // new one.
    appearance_ = now;
    emit changed(); // the palette change itself repaints every widget
}

} // namespace tessul
