// The button under the Sounds page's right column that shows or hides the processing
// chain card: "Advanced" at the left, what a click will do in the secondary colour at
// the right, on a rounded panel.
#pragma once

#include <QAbstractButton>

namespace tessul {

class AdvancedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AdvancedButton(QWidget* parent = nullptr);

    // "Hide" while the chain card is shown, else the modules it would show.
    void setShowing(bool showing);
    const QString& detail() const { return detail_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString detail_;
};

} // namespace tessul
