// A small square of a board's or a sound's colour, with rounded corners; no
// interaction.
#pragma once

#include <QColor>
#include <QWidget>

#include <string_view>

class QPainter;

namespace tessul {

class Swatch : public QWidget {
    Q_OBJECT
public:
    explicit Swatch(std::string_view hex = {}, double edge = 10, QWidget* parent = nullptr);

    void setHex(std::string_view hex);
    QColor color() const { return color_; }
    double edge() const { return edge_; }

    // Corner radius of a swatch `edge` wide.
    static double cornerRadius(double edge) { return 0.3 * edge; }
    // Fills `square` as a swatch of `color`: the rows and buttons that show a colour
    // draw it with this, so that every swatch has the same corners.
    static void paint(QPainter& painter, const QRectF& square, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    double edge_;
};

} // namespace tessul
