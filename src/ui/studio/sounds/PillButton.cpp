/*
 * Draws a segment that is checkable but does not toggle itself: a click is only emitted, and the
 * look follows once the owner answers with setOn.
 */
#include "ui/studio/sounds/PillButton.h"

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr int pillHeight = 24;
} // namespace

PillButton::PillButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setFont(systemFont(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PillButton::setOn(bool on) {
    setChecked(on);
}

QSize PillButton::sizeHint() const {
    // Eight pixels of room on each side of the title; the minimum below gives up all but two,
    // since paintEvent does not shorten the text.
    return {fontMetrics().horizontalAdvance(text()) + 16, pillHeight};
}

QSize PillButton::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 4, pillHeight};
}

void PillButton::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(ColorRole::control));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    // The pen has to be set again here: the fill above switched it off, and text drawn without a
    // pen would not show.
    painter.setPen(theme.color(isChecked() ? ColorRole::primaryText : ColorRole::secondaryText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace tessul
