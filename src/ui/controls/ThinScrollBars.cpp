#include "ui/controls/ThinScrollBars.h"

#include "ui/theme/Theme.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tessul {

namespace {

constexpr const char* scrollsProperty = "tessulScrolls";

QString sheet(bool scrolls) {
    QColor handle = Theme::instance().color(ColorRole::primaryText);
    handle.setAlphaF(scrolls ? 0.28f : 0.0f);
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

void restyle(QScrollBar* bar) {
    bar->setProperty(scrollsProperty, scrolls(bar));
    bar->setStyleSheet(sheet(scrolls(bar)));
}

} // namespace

void useThinScrollBars(QAbstractScrollArea* area, BarRoom room) {
    QScrollBar* bar = area->verticalScrollBar();
    restyle(bar);
    QObject::connect(&Theme::instance(), &Theme::changed, bar, [bar] { restyle(bar); });
    if (room == BarRoom::reserved) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A new sheet only when the handle comes or goes, not on every change of range.
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar] {
            if (bar->property(scrollsProperty).toBool() != scrolls(bar)) {
                restyle(bar);
            }
        });
    }
}

} // namespace tessul
