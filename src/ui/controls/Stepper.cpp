/*
 * Shows a value's text beside two arrow buttons and proposes the next value through `stepped`.
 * stepUp() and stepDown() decide both what a click reports and whether its button is enabled, so
 * the two cannot disagree. A click does not change value_; the owner must call setValue() for the
 * next step to start from the new value.
 */
#include "ui/controls/Stepper.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/theme/Symbols.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessul {

// Near the end the step is cut short: 0.95 plus 0.1 with a maximum of 1 gives 1. A value of 12
// above a maximum of 10 gives none, since 10 would move it down. The minimum plays no part, so -5
// with step 1 goes to -4 even when the minimum is 0.
std::optional<double> stepUp(double value, double step, double minimum, double maximum) {
    (void)minimum;
    const double next = std::min(value + step, maximum);
    return next > value ? std::optional<double>(next) : std::nullopt;
}

std::optional<double> stepDown(double value, double step, double minimum, double maximum) {
    (void)maximum;
    const double next = std::max(value - step, minimum);
    return next < value ? std::optional<double>(next) : std::nullopt;
}

Stepper::Stepper(double minimum, double maximum, double step, QWidget* parent)
    : QWidget(parent), min_(minimum), max_(maximum), step_(step), value_(minimum),
      label_(new ElidedLabel({}, this)), down_(new QToolButton(this)), up_(new QToolButton(this)) {
    label_->setTextStyle(TextStyle::caption);
    // The value, then a narrow pair of arrows stacked up over down, as a stepper is
    // drawn beside its value on the desktop: rows of steppers stay compact.
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        // Holding a button repeats its click, and each repeat starts from value_ as last written
        // by setValue().
        b->setAutoRepeat(true);
        b->setAutoRaise(true);
        b->setFixedSize(14, 10);
        b->setIconSize(QSize(7, 5));
        arrows->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(label_, 1);
    row->addLayout(arrows);
    down_->setAccessibleName(QStringLiteral("Decrement"));
    up_->setAccessibleName(QStringLiteral("Increment"));
    connect(up_, &QToolButton::clicked, this, [this] {
        if (const auto next = stepUp(value_, step_, min_, max_)) {
            emit stepped(*next);
        }
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (const auto next = stepDown(value_, step_, min_, max_)) {
            emit stepped(*next);
        }
    });
    enableButtons();
}

void Stepper::setValue(double value, const QString& text) {
    value_ = value;
    label_->setText(text);
    enableButtons();
}

QString Stepper::text() const {
    return label_->text();
}

void Stepper::enableButtons() {
    // Must run after every change of value_, or a button would stay enabled with no step left to
    // report.
    up_->setEnabled(stepUp(value_, step_, min_, max_).has_value());
    down_->setEnabled(stepDown(value_, step_, min_, max_).has_value());
}

} // namespace tessul
