// A value text with a small pair of up and down arrows. A step reports the new value; the
// view writes it back in place. Stored values may lie off the step grid or outside the
// range, so a step never snaps them to the grid, and a step that would not bring the
// value the way its button points does nothing.
#pragma once

#include <QWidget>

#include <optional>

class QToolButton;

namespace tessul {

class ElidedLabel;

// min(value + step, maximum), or none when that is not above `value`.
std::optional<double> stepUp(double value, double step, double minimum, double maximum);
// max(value - step, minimum), or none when that is not below `value`.
std::optional<double> stepDown(double value, double step, double minimum, double maximum);

class Stepper : public QWidget {
    Q_OBJECT
public:
    Stepper(double minimum, double maximum, double step, QWidget* parent = nullptr);

    // The bound value and the text shown for it, both in place.
    void setValue(double value, const QString& text);
    double value() const { return value_; }
    QString text() const;

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepped(double value);

private:
    void enableButtons();

    double min_;
    double max_;
    double step_;
    double value_;
    ElidedLabel* label_;
    QToolButton* down_;
    QToolButton* up_;
};

} // namespace tessul
