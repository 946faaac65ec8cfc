/*
 * Wraps one MenuPanel in a top-level window whose fixed size follows the panel's, and puts that
 * window beside the tray icon. toggle() hides a visible window and otherwise goes through
 * showAt(), which picks a screen and asks placement() for the corner, except on Wayland, where no
 * position is set. placement() works from its arguments alone, so it needs neither a window nor a
 * real screen.
 */
#include "ui/app/PanelWindow.h"

#include "ui/menu/MenuPanel.h"
#include "ui/theme/AppIcons.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tessul {

namespace {
constexpr int gap = 4; // between the icon and the panel
} // namespace

PanelWindow::PanelWindow(AppModel& model, Windows& windows, QWidget* parent)
    : QWidget(parent), panel_(new MenuPanel(model, windows)),
      placedByCompositor_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // The `|` binds tighter than `?:`, so Wayland gets Qt::Tool alone and other platforms get both
    // popup flags.
    setWindowFlags(placedByCompositor_ ? Qt::Tool : Qt::Popup | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Tessul"));
    setWindowIcon(applicationIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    setFixedSize(panel_->size());
    // The panel grows by a note of what could not be saved or read.
    panel_->installEventFilter(this);
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Resize) {
        setFixedSize(panel_->size());
    }
    return QWidget::eventFilter(watched, event);
}

void PanelWindow::toggle(const QRect& icon) {
    if (isVisible()) {
        hide();
    } else {
        showAt(icon);
    }
}

void PanelWindow::showAt(const QRect& icon) {
    if (!placedByCompositor_) {
        const QPoint pointer = QCursor::pos();
        QScreen* screen = QGuiApplication::screenAt(icon.isEmpty() ? pointer : icon.center());
        // A point in a gap between monitors belongs to no screen.
        if (!screen) {
            screen = QGuiApplication::primaryScreen();
        }
        const QRect free = screen ? screen->availableGeometry() : QRect();
        move(placement(size(), icon, pointer, free));
    }
    show();
    raise();
    activateWindow();
}

QPoint PanelWindow::placement(const QSize& size, const QRect& icon, const QPoint& pointer,
                              const QRect& screen) {
    const QRect anchor = icon.isEmpty() ? QRect(pointer, QSize(1, 1)) : icon;
    const bool below = screen.isEmpty() || anchor.center().y() < screen.center().y();
    // Example: a 24 × 24 icon at (1880, 0), a 320 × 400 panel and a 1920 × 1080 screen give x =
    // 1880 + 12 - 160 = 1732 and y = 23 + 1 + 4 = 28; the bounds below then pull x back to 1600.
    int x = anchor.left() + anchor.width() / 2 - size.width() / 2;
    int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - size.height();
    if (!screen.isEmpty()) {
        // The qMax keeps the upper bound from dropping under the lower one when the panel is
        // larger than the screen; the left and top edges win then.
        x = qBound(screen.left(), x, qMax(screen.left(), screen.right() + 1 - size.width()));
        y = qBound(screen.top(), y, qMax(screen.top(), screen.bottom() + 1 - size.height()));
    }
    return {x, y};
}

} // namespace tessul
