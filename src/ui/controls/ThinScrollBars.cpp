#include "ui/controls/ThinScrollBars.h"

#include "ui/theme/Theme.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tessul {

namespace {

constexpr const char* handleProperty = "tessulHandleShown";

QString sheet(bool handleShown) {
    QColor handle = Theme::instance().color(ColorRole::primaryText);
    handle.setAlphaF(handleShown ? 0.28f : 0.0f);
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: %2px; margin: 0; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                          " min-height: 28px; margin: 2px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                          " { height: 0; border: none; background: none; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                          " { background: none; }")
        .arg(handle.name(QColor::HexArgb))
        .arg(thinBarWidth);
}

bool scrolls(const QScrollBar* bar) {
    return bar->maximum() > bar->minimum();
}

// A bar that comes and goes always shows its handle; a reserved one only while there
// is something to scroll.
void restyle(QScrollBar* bar, BarRoom room) {
    const bool handle = room == BarRoom::asNeeded || scrolls(bar);
    bar->setProperty(handleProperty, handle);
    bar->setStyleSheet(sheet(handle));
}

} // namespace

void useThinScrollBars(QAbstractScrollArea* area, BarRoom room) {
    QScrollBar* bar = area->verticalScrollBar();
    restyle(bar, room);
    QObject::connect(&Theme::instance(), &Theme::changed, bar, [bar, room] { restyle(bar, room); });
    if (room == BarRoom::reserved) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A new sheet only when the handle comes or goes, not on every change of range.
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar] {
            if (bar->property(handleProperty).toBool() != scrolls(bar)) {
                restyle(bar, BarRoom::reserved);
            }
        });
    }
}

} // namespace tessul
