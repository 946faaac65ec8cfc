// An on/off switch: a capsule track with a round knob, filled with the accent colour
// when on. A click flips it and reports the new state through `clicked(bool)`; a state
// the view writes with setChecked() reports nothing.
#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace tessul {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    // 0 off ... 1 on: where the knob is drawn while it slides.
    double knob_ = 0;
    QVariantAnimation* slide_;
};

} // namespace tessul
