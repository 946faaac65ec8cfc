// One of the application's symbols, drawn in a colour role of the theme in a square of
// its own size; a hidden symbol can keep its room by being drawn transparent.
#pragma once

#include "ui/theme/Theme.h"

#include <QPainterPath>
#include <QWidget>

namespace tessul {

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QPainterPath& symbol, ColorRole role, int pixels = 14,
               QWidget* parent = nullptr);

    void setSymbol(const QPainterPath& symbol);
    void setRole(ColorRole role);
    // 0 keeps the room but draws nothing.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath symbol_;
    ColorRole role_;
    double opacity_ = 1;
};

} // namespace tessul
