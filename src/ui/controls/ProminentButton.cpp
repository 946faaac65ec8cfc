/*
 * Paints the whole button itself from the theme's accent colour and the button's own state,
 * leaving clicks and signals to QPushButton.
 */
#include "ui/controls/ProminentButton.h"

#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tessul {

namespace {

constexpr double cornerRadius = 5;

} // namespace

ProminentButton::ProminentButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    // The accent is read at paint time, so a theme change needs only a repaint; qOverload<> picks
    // the update() without arguments.
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::instance().color(ColorRole::accent);
    QColor ink = Qt::white;
    // Disabled is tested first, so it wins over the pressed look; the fill fades more than the
    // text, which keeps the label readable.
    if (!isEnabled()) {
        fill.setAlphaF(0.35f);
        ink.setAlphaF(0.75f);
    } else if (isDown()) {
        fill = fill.darker(120);
    }
    // The shape fills the button's frame, less the margin Fusion leaves around its own.
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    painter.fillPath(path, fill);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace tessul
