/*
 * Stacks a title, a slider and a line of two words, and passes the slider's signals on as its own.
 * The value is kept in the slider alone, so reading or writing it here goes straight there.
 */
#include "ui/controls/WordSlider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessul {

WordSlider::WordSlider(const QString& title, const QString& low, const QString& high,
                       double minimum, double maximum, QWidget* parent)
    : QWidget(parent), slider_(new Slider(this)) {
    slider_->setRange(minimum, maximum);
    auto* titleLabel = new ElidedLabel(title, this);
    titleLabel->setTextStyle(TextStyle::callout);
    auto* lowLabel = new ElidedLabel(low, this);
    auto* highLabel = new ElidedLabel(high, this);
    highLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (ElidedLabel* word : {lowLabel, highLabel}) {
        word->setTextStyle(TextStyle::caption2);
        word->setRole(ColorRole::secondaryText);
    }
    auto* words = new QHBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->addWidget(lowLabel);
    // The stretch takes the spare width and so holds each word at its own end.
    words->addStretch(1);
    words->addWidget(highLabel);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(titleLabel);
    column->addWidget(slider_);
    column->addLayout(words);

    // Signal joined to signal: the value arrives unchanged.
    connect(slider_, &Slider::edited, this, &WordSlider::edited);
    connect(slider_, &Slider::released, this, &WordSlider::released);
}

} // namespace tessul
