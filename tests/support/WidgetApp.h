// The widget application of the view tests: offscreen, Fusion with the application's
// slider style, one fixed font, the light theme and a fixed locale, so that every run
// draws and measures the same.
#pragma once

#include "ui/theme/Theme.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

#include <cstdlib>

namespace tessul::test {

inline QApplication& widgetApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *app;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C.UTF-8", 1);
    static int argc = 1;
    static char name[] = "tessul-ui-test";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    QApplication::setStyle(Theme::makeStyle());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Theme::use(Appearance::light);
    return *app;
}

} // namespace tessul::test
