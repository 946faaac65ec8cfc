// The application's own look: a light and a dark table of colour roles, chosen by the
// lightness of the application palette and changed with it. Every widget that paints
// itself takes its colours from here, never from fixed values.
#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

class QStyle;

namespace tessul {

enum class Appearance { light, dark };

enum class ColorRole {
    primaryText,
    secondaryText,
    tertiaryText,
    quaternaryLabel,
    accent,
    control,
    controlBackground,
    windowBackground,
    underPageBackground,
    separator,
    orange,
};

class Theme : public QObject {
    Q_OBJECT
public:
    // The one theme, watching the application palette from its first use on.
    static Theme& instance();

    Appearance appearance() const { return appearance_; }
    QColor color(ColorRole role) const { return color(role, appearance_); }

    static QColor color(ColorRole role, Appearance appearance);
    // A whole Qt palette made from one table, so that the standard widgets (switches,
    // buttons, pop-up menus) match the drawn ones.
    static QPalette palette(Appearance appearance);
    // Light or dark by the palette's own lightness: dark when its text is lighter than
    // its window.
    static Appearance appearanceOf(const QPalette& palette);

    // Makes `appearance` the application's: sets the application palette, which the
    // theme then follows. The snapshot and the tests use it.
    static void use(Appearance appearance);

    // Fusion with the sliders' groove click jumping to the clicked place.
    static QStyle* makeStyle();

signals:
    // The appearance changed; drawn widgets repaint.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Theme();
    void follow();

    Appearance appearance_ = Appearance::light;
};

} // namespace tessul
