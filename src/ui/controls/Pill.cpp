/*
 * Lays out and paints the segments from labels_ and turns mouse clicks into `picked`. Painting and
 * hit testing both take their geometry from segmentRect(), so what is drawn and what can be
 * clicked stay in step. A press stores its segment in pressed_ and the release is compared with
 * it. A click leaves selected_ alone, so the raised segment moves once the caller passes the index
 * to setSelectedIndex().
 */
#include "ui/controls/Pill.h"

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessul {

namespace {
constexpr double padding = 2;
constexpr double spacing = 2;
constexpr double segmentHeight = 24;
constexpr double textMargin = 8; // at each side of a segment's text, for the size hint

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(static_cast<double>(c.alphaF()) * alpha));
    return c;
}
} // namespace

Pill::Pill(const QStringList& labels, QWidget* parent) : QWidget(parent), labels_(labels) {
    setFocusPolicy(Qt::NoFocus);
    setFont(systemFont(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Pill::setLabels(const QStringList& labels) {
    if (labels == labels_) {
        return;
    }
    labels_ = labels;
    updateGeometry();
    update();
}

// The index is not checked against the labels; one that matches no segment simply leaves none
// raised.
void Pill::setSelectedIndex(int index) {
    if (index == selected_) {
        return;
    }
    selected_ = index;
    update();
}

QRectF Pill::segmentRect(int index) const {
    const qsizetype n = labels_.size();
    // With no labels every index ends here, which also keeps the division by n below from meeting
    // zero.
    if (index < 0 || index >= n) {
        return {};
    }
    const QRectF inner = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    // The gaps come off first and the rest is shared equally: three labels in a width of 98 give
    // (94 - 4) / 3 = 30, with left edges at 2, 34 and 66.
    const double width =
        (inner.width() - spacing * static_cast<double>(n - 1)) / static_cast<double>(n);
    const double top = inner.top() + (inner.height() - qMax(segmentHeight, inner.height())) / 2;
    return {inner.left() + index * (width + spacing), top, width,
            qMax(segmentHeight, inner.height())};
}

QSize Pill::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    double widest = 0;
    for (const QString& text : labels_) {
        widest = qMax(widest, static_cast<double>(m.horizontalAdvance(text)));
    }
    const double n = static_cast<double>(labels_.size());
    // Every segment gets the widest label's room, as they share one width: three labels, the
    // widest 40, ask for 3 * 56 + 2 * 2 + 4 = 176. The qMax keeps an empty list from subtracting a
    // gap.
    const double width = n * (widest + 2 * textMargin) + qMax(0.0, n - 1) * spacing + 2 * padding;
    return {qCeil(width), qCeil(segmentHeight + 2 * padding)};
}

QSize Pill::minimumSizeHint() const {
    // The width leaves out the text, so a layout may squeeze the pill; paintEvent() then elides
    // the labels.
    return {qCeil(2 * padding), qCeil(segmentHeight + 2 * padding)};
}

int Pill::segmentAt(const QPointF& point) const {
    for (int i = 0; i < labels_.size(); ++i) {
        if (segmentRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void Pill::mousePressEvent(QMouseEvent* event) {
    // A press in a gap or with another button stores -1, which no release can match.
    pressed_ = event->button() == Qt::LeftButton ? segmentAt(event->position()) : -1;
    event->accept();
}

void Pill::mouseReleaseEvent(QMouseEvent* event) {
    const int released = segmentAt(event->position());
    const bool click = event->button() == Qt::LeftButton && released >= 0 && released == pressed_;
    pressed_ = -1;
    event->accept();
    if (click) {
        emit picked(released);
    }
}

void Pill::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(theme.color(ColorRole::quaternaryLabel), 0.5));
    painter.drawRoundedRect(rect(), 8, 8);

    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool selected = i == selected_;
        if (selected) {
            // A soft shadow half a point below, then the raised segment.
            painter.setBrush(QColor(0, 0, 0, 38));
            painter.drawRoundedRect(segment.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5), 6.5,
                                    6.5);
            painter.setBrush(withAlpha(theme.color(ColorRole::control), 0.9));
            painter.drawRoundedRect(segment, 6, 6);
        }
        painter.setPen(theme.color(selected ? ColorRole::primaryText : ColorRole::secondaryText));
        const QString text = fontMetrics().elidedText(labels_[i], Qt::ElideRight,
                                                      qMax(0, qFloor(segment.width()) - 4));
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, text);
        // The next segment's shapes must be filled without an outline, so the text pen is dropped
        // again.
        painter.setPen(Qt::NoPen);
    }
}

} // namespace tessul
