// A titled row with a pop-up menu of parts: the title in a fixed column at the left,
// the menu after it. It reports the index the user chose; the view writes the
// selection back in place.
#pragma once

#include "ui/controls/PopUpMenu.h"

#include <QWidget>

namespace tessul {

class PartPicker : public QWidget {
    Q_OBJECT
public:
    PartPicker(const QString& title, const QStringList& labels, QWidget* parent = nullptr);

    void setSelectedIndex(int index) { menu_->setIndex(index); }
    int selectedIndex() const { return menu_->currentIndex(); }
    PopUpMenu* menu() const { return menu_; }

signals:
    void picked(int index);

private:
    PopUpMenu* menu_;
};

} // namespace tessul
