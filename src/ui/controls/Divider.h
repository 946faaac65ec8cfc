// A thin line across its width in the separator colour, between groups of controls.
#pragma once

#include <QWidget>

namespace tessul {

class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
