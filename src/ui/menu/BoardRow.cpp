/*
 * Keeps a copy of what one board's row shows and paints it by hand. The owner calls show(), which
 * compares the new values with the stored ones and only on a difference stores them, sets the
 * height and asks for a repaint. paintEvent() then works from the stored values and the current
 * theme, placing the swatch from the left and the check mark from the right, with the text in
 * between.
 */
#include "ui/menu/BoardRow.h"

#include "core/Board.h"
#include "ui/controls/HexColor.h"
#include "ui/controls/Swatch.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QPainter>

namespace tessul {

namespace {
constexpr double sidePadding = 6;
constexpr double spacing = 10;
constexpr double swatchEdge = 10;
constexpr double lineSpacing = 1;
constexpr double cornerRadius = 7;
} // namespace

BoardRow::BoardRow(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(plainHeight);
    // The id is read at the click, not when connecting, so a row reused for another board reports
    // the one it shows now.
    connect(this, &QAbstractButton::clicked, this, [this] { emit picked(id_); });
}

void BoardRow::show(const Board& board, bool selected) {
    QString name = QString::fromStdString(board.name);
    QString detail = QString::fromStdString(board.detail);
    const QColor color = colorFromHex(board.colorHex);
    // The panel writes every row on any change it follows, a volume drag included:
    // a row that shows the same stays as it is.
    if (board.id == id_ && name == name_ && detail == detail_ && color == color_ &&
        board.builtIn == builtIn_ && selected == selected_) {
        return;
    }
    id_ = board.id;
    name_ = std::move(name);
    detail_ = std::move(detail);
    color_ = color;
    builtIn_ = board.builtIn;
    selected_ = selected;
    // The height must follow `selected_`, since the second line is painted only then: 40 with it,
    // 28 without.
    setFixedHeight(selected ? selectedHeight : plainHeight);
    setAccessibleName(name_);
    update();
}

QString BoardRow::secondLine() const {
    if (!selected_) {
        return {};
    }
    return builtIn_ ? detail_ : QStringLiteral("Yours");
}

QSize BoardRow::sizeHint() const {
    return {200, selected_ ? selectedHeight : plainHeight};
}

// A minimum width of zero lets the list squeeze the row; paintEvent() then shortens the texts.
QSize BoardRow::minimumSizeHint() const {
    return {0, selected_ ? selectedHeight : plainHeight};
}

void BoardRow::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QColor tint = theme.color(ColorRole::accent);
        tint.setAlphaF(0.16f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }

    // In a row 200 wide, `inner` runs from 6 to 194, the swatch from 6 to 16, and the text starts
    // at 26.
    const QRectF inner = QRectF(rect()).adjusted(sidePadding, 0, -sidePadding, 0);
    const QRectF swatch(inner.left(), inner.center().y() - swatchEdge / 2, swatchEdge, swatchEdge);
    Swatch::paint(painter, swatch, color_);

    double right = inner.right();
    // The check mark is placed before the text because its left edge, less the spacing, is where
    // the text must end.
    if (selected_) {
        const QFont bold = textFont(TextStyle::caption, QFont::Bold);
        const double mark = QFontMetricsF(bold).height() * 0.8;
        const QRectF check(right - mark, inner.center().y() - mark / 2, mark, mark);
        static const QPainterPath checkmark = Symbols::checkmark(); // outlined once
        Symbols::paint(painter, checkmark, check, theme.color(ColorRole::accent));
        right = check.left() - spacing;
    }

    const double left = swatch.right() + spacing;
    const QFont nameFont = systemFont(13);
    const QFontMetricsF nameMetrics(nameFont);
    const QString second = secondLine();
    const QFont captionFont = textFont(TextStyle::caption);
    const QFontMetricsF captionMetrics(captionFont);
    // One or two lines are centred as a single block, so the name moves up when the second line
    // appears.
    const double textHeight =
        nameMetrics.height() + (selected_ ? lineSpacing + captionMetrics.height() : 0);
    double top = inner.center().y() - textHeight / 2;
    // In a very narrow row `right` can fall left of `left`; the width then stays at zero.
    const double width = qMax(0.0, right - left);

    painter.setFont(nameFont);
    painter.setPen(theme.color(ColorRole::primaryText));
    painter.drawText(QRectF(left, top, width, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     nameMetrics.elidedText(name_, Qt::ElideRight, width));
    if (selected_) {
        top += nameMetrics.height() + lineSpacing;
        painter.setFont(captionFont);
        painter.setPen(theme.color(ColorRole::secondaryText));
        painter.drawText(QRectF(left, top, width, captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         captionMetrics.elidedText(second, Qt::ElideRight, width));
    }
}

} // namespace tessul
