// One segment of the Sounds page's stroke selector: its title on a raised rounded
// fill while it is on, plain secondary text while it is off. A click reports itself;
// the page sets `on` from the model.
#pragma once

#include <QAbstractButton>

namespace tessul {

class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PillButton(const QString& title, QWidget* parent = nullptr);

    // Shown as checked to assistive technology too; a click never changes it.
    void setOn(bool on);
    bool isOn() const { return isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

} // namespace tessul
