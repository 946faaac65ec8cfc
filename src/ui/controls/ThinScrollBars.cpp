#include "ui/studio/ThinScrollBars.h"

#include "ui/theme/Theme.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tessul {

namespace {

QString sheet() {
    QColor handle = Theme::instance().color(ColorRole::primaryText);
    handle.setAlphaF(0.28f);
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                          " min-height: 28px; margin: 2px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                          " { height: 0; border: none; background: none; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                          " { background: none; }")
        .arg(handle.name(QColor::HexArgb));
}

} // namespace

void useThinScrollBars(QAbstractScrollArea* area) {
    QScrollBar* bar = area->verticalScrollBar();
    bar->setStyleSheet(sheet());
    QObject::connect(&Theme::instance(), &Theme::changed, bar,
                     [bar] { bar->setStyleSheet(sheet()); });
}

} // namespace tessul
