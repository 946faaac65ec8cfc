// A horizontal slider over a range of doubles, continuous or in steps, that reports
// only what the user does: `edited` for every movement the user makes, `released` once
// when the user lets go. Values written by the view never come back as a signal, and
// a value outside the range is shown at the nearest end without being changed. It
// takes no keyboard focus, leaves the mouse wheel to the scroll area around it, and a
// click in its groove jumps there and goes on as a drag.
#pragma once

#include <QSlider>

#include <optional>

namespace tessul {

class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

    // `step` absent: continuous.
    void setRange(double minimum, double maximum, std::optional<double> step = std::nullopt);
    double minimumValue() const { return min_; }
    double maximumValue() const { return max_; }

    // The bound value, written in place; while the user holds the handle only the
    // value is kept, so that the handle stays under the pointer.
    void setValue(double value);
    double value() const { return value_; }

signals:
    void edited(double value);
    void released();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int tickOf(double value) const;
    double valueOf(int tick) const;
    void place();

    double min_ = 0;
    double max_ = 1;
    std::optional<double> step_;
    double value_ = 0;
};

} // namespace tessul
