/*
 * Lays out a pick area, holding the swatch, name and detail, beside a play button, and paints the
 * rounded card behind them. setBoard() passes the board's data on to the children and keeps the id
 * and the selection. The signals picked() and played() carry no id, so a receiver asks boardID()
 * which board was meant.
 */
#include "ui/simple/BoardCard.h"

#include "ui/controls/ClampedLabel.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Swatch.h"
#include "ui/simple/PickArea.h"
#include "ui/simple/PlayButton.h"
#include "ui/theme/Outline.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tessul {

namespace {
constexpr int padding = 14;
constexpr double cornerRadius = 12;
} // namespace

// The swatch and both labels take pick_ as their parent, so pick_ must stay declared before them:
// members are initialized in the order of their declaration.
BoardCard::BoardCard(QWidget* parent)
    : QWidget(parent), pick_(new PickArea(this)), swatch_(new Swatch({}, 10, pick_)),
      name_(new ElidedLabel({}, pick_)), detail_(new ClampedLabel({}, 2, pick_)),
      play_(new PlayButton(this)) {
    name_->setFont(systemFont(15, QFont::DemiBold));
    detail_->setTextStyle(TextStyle::caption);
    detail_->setRole(ColorRole::secondaryText);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(8);
    title->addWidget(swatch_, 0, Qt::AlignVCenter);
    title->addWidget(name_, 1, Qt::AlignVCenter);

    auto* face = new QVBoxLayout(pick_);
    face->setContentsMargins(0, 0, 0, 0);
    face->setSpacing(6);
    face->addLayout(title);
    face->addWidget(detail_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(12);
    row->addWidget(pick_, 1);
    row->addWidget(play_, 0, Qt::AlignVCenter);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(pick_, &QAbstractButton::clicked, this, &BoardCard::picked);
    connect(play_, &QAbstractButton::clicked, this, &BoardCard::played);
}

QString BoardCard::detailOf(const Board& board) {
    return board.builtIn ? QString::fromStdString(board.detail) : QStringLiteral("Made by you");
}

void BoardCard::setBoard(const Board& board, bool selected) {
    // A copy, so that the card can still name its board when `board` itself is gone.
    id_ = board.id;
    swatch_->setHex(board.colorHex);
    const QString name = QString::fromStdString(board.name);
    name_->setText(name);
    detail_->setText(detailOf(board));
    play_->setAccessibleName(QStringLiteral("Play ") + name);
    play_->setSelected(selected);
    // Of all the data set here, paintEvent() reads only the selection, so the card asks for its
    // own repaint just when that changes.
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void BoardCard::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The current card gets the accent at a tenth of its strength under a full accent outline, 1.5
    // wide instead of 1.
    QColor fill = theme.color(ColorRole::accent);
    fill.setAlphaF(0.1f);
    paintOutlined(painter, QRectF(rect()), cornerRadius,
                  selected_ ? fill : theme.color(ColorRole::controlBackground),
                  theme.color(selected_ ? ColorRole::accent : ColorRole::separator),
                  selected_ ? 1.5 : 1);
}

} // namespace tessul
