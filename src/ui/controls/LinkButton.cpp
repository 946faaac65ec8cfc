/*
 * Draws a button as a line of text, darker while it is held down. It asks for the width of its
 * full title but accepts less, as paintEvent cuts the title to the width it gets.
 */
#include "ui/controls/LinkButton.h"

#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

LinkButton::LinkButton(const QString& title, TextStyle style, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setFont(textFont(style));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Maximum lets a layout shrink the button but not widen it past its hint, so the clickable
    // area does not run on beyond the title.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    return {m.horizontalAdvance(text()) + 1, m.height()};
}

QSize LinkButton::minimumSizeHint() const {
    return {0, fontMetrics().height()};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor ink = Theme::instance().color(ColorRole::accent);
    if (isDown()) {
        ink = ink.darker(130);
    }
    painter.setPen(ink);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace tessul
