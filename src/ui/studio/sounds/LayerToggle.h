// One of a layer row's flag buttons ("M", "S", "Ø"): a small rounded square, tinted
// with the accent colour while its flag is on. A click reports itself; the row sets
// `on` from the stored layer.
#pragma once

#include <QAbstractButton>

namespace tessul {

class LayerToggle : public QAbstractButton {
    Q_OBJECT
public:
    // `help` is the tooltip and what assistive technology calls the button.
    LayerToggle(const QString& title, const QString& help, QWidget* parent = nullptr);

    // Shown as checked to assistive technology too; a click never changes it.
    void setOn(bool on) { setChecked(on); }
    bool isOn() const { return isChecked(); }

    QSize sizeHint() const override { return {24, 24}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

} // namespace tessul
