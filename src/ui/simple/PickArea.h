// A button without chrome whose face is the widgets laid out in it: the whole
// rectangle, empty places included, takes the click. It takes no focus.
#pragma once

#include <QAbstractButton>

namespace tessul {

class PickArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit PickArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
