/*
 * Draws one line of text, cut to the current width at each paint, while text_ keeps the full
 * string. sizeHint asks for room for the whole text and minimumSizeHint for none, so a layout may
 * squeeze the label and shownText does the cutting.
 */
#include "ui/controls/ElidedLabel.h"

#include <QPainter>

namespace tessul {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(textFont(TextStyle::body));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    // A new text changes the width asked for, so the layout has to ask again; role and alignment
    // affect only the painting.
    updateGeometry();
    update();
}

void ElidedLabel::setRole(ColorRole role) {
    role_ = role;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QString ElidedLabel::shownText() const {
    // Measured on the same rectangle that paintEvent draws in, so the contents margins count.
    return fontMetrics().elidedText(text_, Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    const QMargins margins = contentsMargins();
    return {m.horizontalAdvance(text_) + 1 + margins.left() + margins.right(),
            m.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Theme::instance().color(role_));
    painter.drawText(contentsRect(), static_cast<int>(alignment_ | Qt::TextSingleLine),
                     shownText());
}

} // namespace tessul
