/*
 * Paints a fixed-size box with its label and leaves the state to QAbstractButton, which flips it
 * on a click because the button is checkable. sizeHint() and paintEvent() share the same two
 * measures and must change together.
 */
#include "ui/controls/CheckBox.h"

#include "ui/controls/ToggleAccessible.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr int boxSide = 14;
constexpr int gap = 6;
} // namespace

CheckBox::CheckBox(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    ToggleAccessible::expose<CheckBox, QAccessible::CheckBox, &CheckBox::isChecked>();
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setFont(textFont(TextStyle::callout));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CheckBox::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    // A label 50 pixels wide gives 14 + 6 + 50 + 1 = 71. The height is at least 16, or the font's
    // height if larger.
    return {boxSide + gap + m.horizontalAdvance(text()) + 1, qMax(boxSide + 2, m.height())};
}

void CheckBox::paintEvent(QPaintEvent*) {
    // Colours are read from the theme at each paint, so none are kept here.
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies inside the edge: the square is inset by half the pen.
    const QRectF box =
        QRectF(0, (height() - boxSide) / 2.0, boxSide, boxSide).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(ColorRole::accent));
        painter.drawRoundedRect(box, 4, 4);
        // Outlined once, not at every repaint: a sheet can hold a list of ticks.
        static const QPainterPath mark = Symbols::checkmark();
        // The inset box is 13 pixels wide; 1.5 more on each side leaves 10 for the mark.
        Symbols::paint(painter, mark, box.adjusted(1.5, 1.5, -1.5, -1.5), Qt::white);
    } else {
        painter.setPen(QPen(theme.color(ColorRole::tertiaryText), 1));
        painter.setBrush(theme.color(ColorRole::controlBackground));
        painter.drawRoundedRect(box, 4, 4);
    }
    // Being disabled shows in the label's colour alone; the box is painted as before.
    painter.setPen(theme.color(isEnabled() ? ColorRole::primaryText : ColorRole::tertiaryText));
    painter.drawText(QRect(boxSide + gap, 0, width() - boxSide - gap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace tessul
