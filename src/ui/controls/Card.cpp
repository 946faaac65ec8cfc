/*
 * Lays a header row and a content column on a painted rounded panel. Each text setter shows or
 * hides its own label and then lets placeHeader decide whether the row as a whole takes up space.
 */
#include "ui/controls/Card.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/theme/Outline.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tessul {

Card::Card(std::optional<QString> title, std::optional<QString> trailing, QWidget* parent)
    : QWidget(parent), header_(new QWidget(this)), title_(new ElidedLabel({}, header_)),
      trailing_(new ElidedLabel({}, header_)), content_(new QVBoxLayout) {
    title_->setTextStyle(TextStyle::headline);
    trailing_->setTextStyle(TextStyle::caption);
    trailing_->setRole(ColorRole::secondaryText);
    trailing_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title_, 1);
    row->addWidget(trailing_);

    content_->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(header_);
    // The stretch gives spare height to the content, not to the header row.
    column->addLayout(content_, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Going through the setters hides the labels of absent texts too; the second call settles the
    // header row, once both labels have their visibility.
    setTitle(std::move(title));
    setTrailing(std::move(trailing));
}

void Card::setTitle(std::optional<QString> title) {
    title_->setText(title.value_or(QString()));
    // Absent and empty differ: an empty title still keeps its label, and with it the header row,
    // in place.
    title_->setVisible(title.has_value());
    placeHeader();
}

void Card::setTrailing(std::optional<QString> trailing) {
    trailing_->setText(trailing.value_or(QString()));
    trailing_->setVisible(trailing.has_value());
    placeHeader();
}

bool Card::hasHeader() const {
    // isHidden reads the widget's own hidden flag, so the answer holds before the card is on
    // screen, when isVisible would be false in any case.
    return !header_->isHidden();
}

void Card::placeHeader() {
    header_->setVisible(!title_->isHidden() || !trailing_->isHidden());
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPanel(painter, QRectF(rect()), 12);
}

} // namespace tessul
