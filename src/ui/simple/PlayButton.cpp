/*
 * Paints the button in layers: the circle, a dark veil while it is pressed, then the symbol. The
 * selection, set from outside by setSelected(), chooses the colours.
 */
#include "ui/simple/PlayButton.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr double symbolSide = 14;
} // namespace

PlayButton::PlayButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
}

void PlayButton::setSelected(bool selected) {
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void PlayButton::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(selected_ ? ColorRole::accent : ColorRole::quaternaryLabel));
    const QRectF circle(0, 0, side, side);
    painter.drawEllipse(circle);
    // The veil, 30 of 255 or about 12 percent black, goes on before the symbol, so a press darkens
    // the circle and leaves the symbol's colour alone.
    if (isDown()) {
        painter.setBrush(QColor(0, 0, 0, 30));
        painter.drawEllipse(circle);
    }
    QRectF symbol(0, 0, symbolSide, symbolSide);
    // The circle's centre is at 17, so the symbol of 14 runs from 10 to 24 both ways.
    symbol.moveCenter(circle.center());
    // Outlined and united once, not at every repaint.
    static const QPainterPath play = Symbols::playFill();
    Symbols::paint(painter, play, symbol,
                   selected_ ? QColor(Qt::white) : theme.color(ColorRole::primaryText));
}

} // namespace tessul
