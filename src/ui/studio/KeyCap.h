// One key of the Studio's key map: its label, a bar in the colour of the sound it
// plays, whether it is selected, and a ring while it is the key being typed. A click
// and a drop of plain text (a sound id) are reported; the cap never changes its own
// selection, colour or light: the map sets them from the model.
#pragma once

#include "core/KeyboardLayout.h"

#include "ui/theme/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <array>
#include <optional>

namespace tessul {

class KeyCap : public QAbstractButton {
    Q_OBJECT
public:
    explicit KeyCap(LayoutKey key, QWidget* parent = nullptr);

    const LayoutKey& key() const { return key_; }

    // Puts the cap at `rect` (in its parent's coordinates, fractional) for `unit` points
    // per key unit; the widget covers the pixels the rectangle touches.
    void place(const QRectF& rect, double unit);
    QRectF capRect() const { return rect_; }
    double unit() const { return unit_; }

    void setColor(std::optional<QColor> color);
    const std::optional<QColor>& color() const { return color_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setLit(bool lit);
    bool isLit() const { return lit_; }
    // A drag carrying plain text hovers over the cap.
    bool isTargeted() const { return targeted_; }

    // What assistive technologies announce: the label, or "space bar" for the cap
    // without one.
    QString spokenLabel() const;

signals:
    // A click, with the keyboard modifiers held at its release (none when an assistive
    // technology pressed the cap).
    void tapped(Qt::KeyboardModifiers modifiers);
    // Plain text dropped on the cap.
    void textDropped(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setTargeted(bool targeted);
    void draw(QPainter& painter, const QRectF& cap) const;

    // What a picture of the cap depends on.
    struct Look {
        QSize pixels;
        qreal ratio = 1;
        QPointF offset; // of the cap's fractional rectangle in the widget
        double unit = 0;
        std::optional<QColor> color;
        bool selected = false;
        bool targeted = false;
        Appearance appearance = Appearance::light;
        bool operator==(const Look&) const = default;
    };
    // The cap drawn unlit and lit, kept so that the ring following the typed keys
    // repaints by copying pixels: filling antialiased shapes afresh for every key would
    // wake the painter's worker threads on the key path's own thread.
    struct Picture {
        Look look;
        QPixmap pixmap;
    };
    std::array<std::optional<Picture>, 2> pictures_;

    LayoutKey key_;
    QRectF rect_;
    double unit_ = 0;
    std::optional<QColor> color_;
    bool selected_ = false;
    bool lit_ = false;
    bool targeted_ = false;
    Qt::KeyboardModifiers modifiers_{};
};

} // namespace tessul
