// A titled slider with a word under each end ("Deeper" … "Brighter"). It reports the
// user's movements and the end of each drag; the view writes the bound value back in
// place.
#pragma once

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Slider.h"

#include <QWidget>

namespace tessul {

class WordSlider : public QWidget {
    Q_OBJECT
public:
    WordSlider(const QString& title, const QString& low, const QString& high, double minimum = -1,
               double maximum = 1, QWidget* parent = nullptr);

    void setValue(double value) { slider_->setValue(value); }
    double value() const { return slider_->value(); }
    Slider* slider() const { return slider_; }

signals:
    // Every movement the user makes.
    void edited(double value);
    // Once, when the user lets go.
    void released();

private:
    Slider* slider_;
};

} // namespace tessul
