/*
 * Wraps a text and cuts it at a line limit. linesAt is the one place that breaks lines:
 * heightForWidth counts its result and paintEvent draws it, so the height asked for and the lines
 * drawn agree at the same width. Nothing is cached, so the text is laid out anew at each call.
 */
#include "ui/controls/ClampedLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace tessul {

// A limit below 1 is raised to 1: with 0, linesAt would wait for a line count of -1 and wrap
// without end to the limit.
ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(qMax(1, maxLines)) {
    setFont(textFont(TextStyle::body));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    updateGeometry();
    update();
}

void ClampedLabel::setTextStyle(TextStyle style) {
    setFont(textFont(style));
    updateGeometry();
}

void ClampedLabel::setRole(ColorRole role) {
    role_ = role;
    update();
}

QStringList ClampedLabel::linesAt(int width) const {
    QStringList lines;
    if (text_.isEmpty() || width <= 0) {
        return lines;
    }
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        // The text ran out before the line limit, so nothing is elided.
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (lines.size() == maxLines_ - 1) {
            // The last line holds all that is left, cut to fit.
            const QString rest = text_.mid(line.textStart()).simplified();
            // The rest has its line breaks and runs of spaces folded into single spaces, so it
            // measures and draws as one line; if it fits, it stays whole.
            lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space at which the line was wrapped.
        lines << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ClampedLabel::heightForWidth(int width) const {
    // An empty text or a width of 0 gives no lines but still takes the height of one.
    return static_cast<int>(qMax<qsizetype>(1, linesAt(width).size())) *
           fontMetrics().lineSpacing();
}

QSize ClampedLabel::sizeHint() const {
    // The unwrapped width; a layout that grants less gets a taller label through heightForWidth.
    const int width = fontMetrics().horizontalAdvance(text_) + 1;
    return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const {
    return {0, fontMetrics().lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Theme::instance().color(role_));
    const int step = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString& line : linesAt(width())) {
        painter.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}

} // namespace tessul
