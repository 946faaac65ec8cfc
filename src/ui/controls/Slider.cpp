/*
 * Keeps the exact bound value as a double beside the whole-number tick that QSlider moves. User
 * movement turns a tick into a value and reports it; writes from the view turn a value into a tick
 * with signals blocked.
 */
#include "ui/controls/Slider.h"

#include "ui/controls/WheelPassing.h"

#include "ui/controls/AppStyle.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tessul {

namespace {
// Positions of a continuous slider: finer than any slider's pixels.
constexpr int continuousTicks = 1000;
} // namespace

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::NoFocus);
    setStyle(AppStyle::shared());
    setRange(0, 1);
    connect(this, &QSlider::valueChanged, this, [this](int tick) {
        // Stored before the signal, so a handler that reads value() sees the new one.
        value_ = valueOf(tick);
        emit edited(value_);
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        place(); // the view may have kept another value than the one dragged to
        emit released();
    });
}

void Slider::setRange(double minimum, double maximum, std::optional<double> step) {
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    step_ = step && *step > 0 ? step : std::nullopt;
    // Steps are spread evenly over the range: 0 to 1 by 0.3 gives 3 ticks, each a third apart.
    const int ticks =
        step_ ? static_cast<int>(std::lround((max_ - min_) / *step_)) : continuousTicks;
    const QSignalBlocker quiet(this);
    // At least one tick, because both conversions divide by maximum().
    QSlider::setRange(0, std::max(1, ticks));
    setPageStep(std::max(1, ticks / 10));
    place();
}

void Slider::setValue(double value) {
    value_ = value;
    if (!isSliderDown()) {
        place();
    }
}

void Slider::place() {
    const QSignalBlocker quiet(this);
    QSlider::setValue(tickOf(value_));
}

int Slider::tickOf(double value) const {
    if (!std::isfinite(value) || max_ <= min_) {
        return 0;
    }
    // From -1 to 1 with 1000 ticks a unit is 0.002, so 0.5 lands on tick 750.
    const double unit = (max_ - min_) / maximum();
    const double tick = std::round((std::clamp(value, min_, max_) - min_) / unit);
    return static_cast<int>(tick);
}

double Slider::valueOf(int tick) const {
    // The last tick gives the exact end, free of rounding.
    if (tick >= maximum()) {
        return max_;
    }
    return min_ + (max_ - min_) * tick / maximum();
}

void Slider::wheelEvent(QWheelEvent* event) {
    passWheelToScrollArea(this, event);
}

void Slider::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

} // namespace tessul
