// One body resonance of the chain card: its frequency, how long it rings (a stepper of
// 5 ms steps) and a button that removes it. It reports what the user does.
#pragma once

#include "core/DSPMode.h"

#include <QWidget>

class QToolButton;

namespace tessul {

class ElidedLabel;
class Stepper;

class ResonanceRow : public QWidget {
    Q_OBJECT
public:
    explicit ResonanceRow(QWidget* parent = nullptr);

    void sync(const DSP::Mode& mode);

    ElidedLabel* frequencyText() const { return frequency_; }
    Stepper* decayStepper() const { return decay_; }
    QToolButton* removeButton() const { return remove_; }

signals:
    void decayStepped(double decayMs);
    void removePressed();

private:
    ElidedLabel* frequency_;
    Stepper* decay_;
    QToolButton* remove_;
};

} // namespace tessul
