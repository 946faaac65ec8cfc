// The program: Tessul on this machine's backends, chosen once by the composition root.
#include "platform/PlatformServices.h"
#include "ui/app/TessulApp.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/Theme.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessul"));
    QApplication::setOrganizationName(QStringLiteral("Tessul"));
    QApplication::setDesktopFileName(QStringLiteral("tessul"));
    QApplication::setWindowIcon(tessul::applicationIcon());
    QApplication::setStyle(tessul::Theme::makeStyle());
    // Our own light or dark table, whichever the desktop's palette is closer to.
    tessul::Theme::use(tessul::Theme::appearanceOf(QApplication::palette()));

    tessul::TessulApp tessul(tessul::PlatformServices::make(), QApplication::arguments());
    tessul.start();
    return QApplication::exec();
}
