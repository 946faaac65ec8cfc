// A small on/off switch: a capsule track, accent-coloured when on, with a round knob.
// A click flips it and reports the new state through `clicked(bool)`; a state the
// view writes with setChecked reports nothing the view listens to.
#pragma once

#include <QAbstractButton>

namespace tessul {

class MiniSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit MiniSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
