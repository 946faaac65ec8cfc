/*
 * Draws a fixed-height capsule whose colours follow on_. The button is not made checkable, so a
 * click emits its signal and leaves on_ alone until setOn() is called.
 */
#include "ui/controls/Chip.h"

#include "ui/controls/ToggleAccessible.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr int capsuleHeight = 26;
constexpr int sidePadding = 11;
} // namespace

Chip::Chip(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    ToggleAccessible::expose<Chip, QAccessible::Button, &Chip::isOn>();
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setFont(systemFont(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setOn(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    // Comes after on_ is written, so that whoever reads isOn() in response gets the new state. An
    // unchanged value has already returned, without a notice or a repaint.
    ToggleAccessible::notify(this);
    update();
}

QSize Chip::sizeHint() const {
    // A title 40 pixels wide gives 40 + 2 * 11 = 62 by 26.
    return {fontMetrics().horizontalAdvance(text()) + 2 * sidePadding, capsuleHeight};
}

void Chip::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline lies inside the edge: the capsule is inset by half its pen.
    const QRectF capsule = QRectF(0, (height() - capsuleHeight) / 2.0, width(), capsuleHeight)
                               .adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height makes the ends full half circles: 26 less the inset is 25, so the radius is
    // 12.5.
    const double radius = capsule.height() / 2;
    QColor fill = theme.color(on_ ? ColorRole::accent : ColorRole::controlBackground);
    // The accent is only a tint while on, as the title keeps the primary text colour in both
    // states.
    if (on_) {
        fill.setAlphaF(0.18f);
    }
    painter.setBrush(fill);
    painter.setPen(QPen(theme.color(on_ ? ColorRole::accent : ColorRole::separator), 1));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(theme.color(ColorRole::primaryText));
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace tessul
