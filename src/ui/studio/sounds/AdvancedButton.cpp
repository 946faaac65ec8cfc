/*
 * Paints a title and a detail text on one line, where setShowing picks the detail and the size
 * hints and painting follow from it. The title keeps its room, and the detail is shortened when
 * the button is narrow.
 */
#include "ui/studio/sounds/AdvancedButton.h"

#include "ui/theme/Outline.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr int padding = 10;
} // namespace

AdvancedButton::AdvancedButton(QWidget* parent) : QAbstractButton(parent) {
    setText(QStringLiteral("Advanced"));
    setAccessibleName(text());
    setFocusPolicy(Qt::NoFocus);
    setFont(textFont(TextStyle::callout));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the button its first detail text, the one for a hidden card.
    setShowing(false);
}

void AdvancedButton::setShowing(bool showing) {
    detail_ =
        showing ? QStringLiteral("Hide") : QStringLiteral("Tone, transient, body, damping, drive");
    setAccessibleDescription(detail_);
    // The preferred width depends on the detail text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize AdvancedButton::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    // Three paddings: left, between the texts, and right. A title of 60 and a detail of 200 ask
    // for 290.
    return {m.horizontalAdvance(text()) + m.horizontalAdvance(detail_) + 3 * padding,
            m.height() + 2 * padding};
}

QSize AdvancedButton::minimumSizeHint() const {
    const QFontMetrics m = fontMetrics();
    // Leaves the detail out, so a long one cannot force the column wider.
    return {m.horizontalAdvance(text()) + 2 * padding, m.height() + 2 * padding};
}

void AdvancedButton::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.color(ColorRole::controlBackground);
    if (isDown()) {
        fill = fill.darker(108);
    }
    paintOutlined(painter, QRectF(rect()), 8, fill, theme.color(ColorRole::separator));

    const QRect inside = rect().adjusted(padding, padding, -padding, -padding);
    const int titleWidth = fontMetrics().horizontalAdvance(text());
    painter.setPen(theme.color(ColorRole::primaryText));
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    // What the title leaves over: at a width of 290 and a title of 60, inside is 270 wide and this
    // is 200, just enough for a detail of 200.
    const QRect right = inside.adjusted(titleWidth + padding, 0, 0, 0);
    painter.setPen(theme.color(ColorRole::secondaryText));
    painter.drawText(right, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(detail_, Qt::ElideRight, right.width()));
}

} // namespace tessul
