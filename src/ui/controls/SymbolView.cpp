/*
 * Holds a symbol path, a colour role and an opacity, and repaints after each setter. The role is
 * turned into a colour only while painting, so the widget keeps no colour that could go stale.
 */
#include "ui/controls/SymbolView.h"

#include "ui/theme/Symbols.h"

#include <QPainter>

namespace tessul {

SymbolView::SymbolView(const QPainterPath& symbol, ColorRole role, int pixels, QWidget* parent)
    : QWidget(parent), symbol_(symbol), role_(role) {
    setFixedSize(pixels, pixels);
}

void SymbolView::setSymbol(const QPainterPath& symbol) {
    symbol_ = symbol;
    update();
}

void SymbolView::setRole(ColorRole role) {
    role_ = role;
    update();
}

void SymbolView::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(opacity_);
    Symbols::paint(painter, symbol_, rect(), Theme::instance().color(role_));
}

} // namespace tessul
