/*
 * Maps each tray state to its own SVG in the Qt resources, and loads the window icon from there
 * too.
 */
#include "ui/theme/AppIcons.h"

namespace tessul {

QIcon trayIcon(TrayState state) {
    switch (state) {
    case TrayState::needsInput:
        return QIcon(QStringLiteral(":/icons/tessul-needs-input.svg"));
    case TrayState::quiet:
        return QIcon(QStringLiteral(":/icons/tessul-quiet.svg"));
    case TrayState::playing:
        return QIcon(QStringLiteral(":/icons/tessul-playing.svg"));
    }
    // Reached only by a value outside the enumeration, which gets a null icon.
    return {};
}

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/icons/tessul.svg"));
}

} // namespace tessul
