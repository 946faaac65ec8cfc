// A check box drawn by hand, so that its box shows on light and dark cards alike: a
// rounded square, accent-filled with a check mark while on, then its label. A click
// flips it and reports the new state through `clicked(bool)`; a state the view writes
// with setChecked reports nothing the view listens to. It takes no focus.
#pragma once

#include <QAbstractButton>

namespace tessul {

class CheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
