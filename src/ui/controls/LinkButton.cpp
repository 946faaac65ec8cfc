#include "ui/controls/LinkButton.h"

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(textFont(TextStyle::callout));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    return {m.horizontalAdvance(text()) + 2, m.height() + 2};
}

void LinkButton::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    QColor ink = theme.color(isEnabled() ? ColorRole::accent : ColorRole::tertiaryText);
    if (isDown()) {
        ink = ink.darker(130);
    }
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace tessul
