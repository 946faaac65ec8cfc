/*
 * Combines a Slider with a title and a value label, and passes the slider's signals straight on. A
 * drag moves the handle, but the label changes only when the owner answers `edited` with
 * setValue().
 */
#include "ui/controls/ValueSlider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace tessul {

ValueSlider::ValueSlider(const QString& title, double minimum, double maximum,
                         std::optional<double> step, Format format, QWidget* parent)
    : QWidget(parent), slider_(new Slider(this)), valueLabel_(new ElidedLabel({}, this)),
      format_(std::move(format)) {
    slider_->setRange(minimum, maximum, step);
    auto* titleLabel = new ElidedLabel(title, this);
    titleLabel->setTextStyle(TextStyle::caption);
    titleLabel->setRole(ColorRole::secondaryText);
    valueLabel_->setTextStyle(TextStyle::caption);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(titleLabel, 1);
    header->addWidget(valueLabel_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addLayout(header);
    column->addWidget(slider_);

    connect(slider_, &Slider::edited, this, &ValueSlider::edited);
    connect(slider_, &Slider::released, this, &ValueSlider::released);
    // Comes after setRange(), so the handle and the label both start at the minimum.
    setValue(minimum);
}

void ValueSlider::setValue(double value) {
    slider_->setValue(value);
    // The text is made from the value as given, not from the handle: 12 on a range of 0 to 10 puts
    // the handle at 10 but formats 12. An empty format leaves the label blank.
    valueLabel_->setText(format_ ? format_(value) : QString());
}

} // namespace tessul
