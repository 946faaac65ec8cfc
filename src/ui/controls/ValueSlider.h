// A slider under a header row of its title and its value's text, continuous or in
// steps. It reports the user's movements and the end of each drag; the view writes the
// bound value back in place, and the header shows that bound value.
#pragma once

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Slider.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tessul {

class ValueSlider : public QWidget {
    Q_OBJECT
public:
    using Format = std::function<QString(double)>;

    ValueSlider(const QString& title, double minimum, double maximum, std::optional<double> step,
                Format format, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return slider_->value(); }
    Slider* slider() const { return slider_; }
    QString valueText() const { return valueLabel_->text(); }

signals:
    void edited(double value);
    void released();

private:
    Slider* slider_;
    ElidedLabel* valueLabel_;
    Format format_;
};

} // namespace tessul
