// A thin line in the separator colour: across its width between groups of controls, or
// down its height between columns.
#pragma once

#include <QWidget>

namespace tessul {

class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);
    explicit Divider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
