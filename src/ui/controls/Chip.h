// A capsule button that shows whether it is on. A click reports itself; the chip never
// changes its own state: the view sets `on` from whatever the click changed.
#pragma once

#include <QAbstractButton>

namespace tessul {

class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& title, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
};

} // namespace tessul
