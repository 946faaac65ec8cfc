/*
 * Narrows QComboBox to mouse use and forwards its `activated`, which Qt emits for user choices
 * only, as `picked`.
 */
#include "ui/controls/PopUpMenu.h"

#include "ui/controls/WheelPassing.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace tessul {

PopUpMenu::PopUpMenu(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::NoFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, &PopUpMenu::picked);
}

void PopUpMenu::setLabels(const QStringList& labels) {
    QStringList now;
    for (int i = 0; i < count(); ++i) {
        now.push_back(itemText(i));
    }
    if (now == labels) {
        return;
    }
    // clear() and addItems() move the current index by themselves, so signals stay blocked until
    // the old position is restored. With index 3 and only three new labels, it becomes -1.
    const QSignalBlocker quiet(this);
    const int index = currentIndex();
    clear();
    addItems(labels);
    setCurrentIndex(index < labels.size() ? index : -1);
}

void PopUpMenu::setIndex(int index) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void PopUpMenu::wheelEvent(QWheelEvent* event) {
    passWheelToScrollArea(this, event);
}

void PopUpMenu::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

} // namespace tessul
