// A pop-up menu of choices that only the mouse works: no focus, no typed-letter
// search, and the wheel goes to the scroll area around it. It reports the index the
// user chose (also the current one); the view writes the current index in place.
#pragma once

#include <QComboBox>

namespace tessul {

class PopUpMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopUpMenu(QWidget* parent = nullptr);

    void setLabels(const QStringList& labels);
    // In place: never reported. -1 shows no choice.
    void setIndex(int index);

signals:
    void picked(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tessul
