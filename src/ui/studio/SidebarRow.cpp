/*
 * Paints one sidebar row by hand from the state its setters store. Both setters compare before
 * they store and schedule a repaint only on a change, so a caller can push the full state after
 * each model change at little cost. The highlight is drawn first, then the square, then the
 * trailing text, and the name gets the width that is left.
 */
#include "ui/studio/SidebarRow.h"

#include "ui/controls/Swatch.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr int rowHeight = 26;
constexpr int sidePadding = 8;
constexpr int gap = 8;
constexpr double swatchEdge = 10;
} // namespace

SidebarRow::SidebarRow(std::string id, QWidget* parent)
    : QAbstractButton(parent), id_(std::move(id)) {
    setFocusPolicy(Qt::NoFocus);
    setFont(textFont(TextStyle::body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setItem(const QString& name, const QColor& color,
                         std::optional<QString> trailing) {
    if (name == text() && color == color_ && trailing == trailing_) {
        return;
    }
    setText(name);
    color_ = color;
    trailing_ = std::move(trailing);
    update();
}

void SidebarRow::setHighlighted(bool highlighted) {
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        update();
    }
}

QSize SidebarRow::sizeHint() const {
    return {160, rowHeight};
}

QSize SidebarRow::minimumSizeHint() const {
    // Room for the square and its padding, 8 + 10 + 8 = 26 pixels; at that width the name is
    // elided to nothing.
    return {sidePadding * 2 + static_cast<int>(swatchEdge), rowHeight};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlighted_) {
        QColor fill = theme.color(ColorRole::accent);
        fill.setAlphaF(0.2f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    double x = sidePadding;
    Swatch::paint(painter, QRectF(x, (height() - swatchEdge) / 2, swatchEdge, swatchEdge), color_);
    x += swatchEdge + gap;

    int right = width() - sidePadding;
    if (trailing_) {
        // The trailing text is placed before the name because its width decides where the name
        // must stop.
        const QFont small = textFont(TextStyle::caption);
        const QFontMetrics m(small);
        const int w = m.horizontalAdvance(*trailing_);
        painter.setFont(small);
        painter.setPen(theme.color(ColorRole::secondaryText));
        painter.drawText(QRectF(right - w, 0, w + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *trailing_);
        right -= w + gap;
    }
    painter.setFont(font());
    painter.setPen(theme.color(ColorRole::primaryText));
    // At width 160 the name starts at 26 and may reach 152, which leaves 126 pixels; a trailing
    // text 12 wide takes 12 + 8 of them, leaving 106. Zero is the floor on a very narrow row.
    const int nameWidth = std::max(0, right - static_cast<int>(x));
    painter.drawText(QRectF(x, 0, nameWidth, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, nameWidth));
}

} // namespace tessul
