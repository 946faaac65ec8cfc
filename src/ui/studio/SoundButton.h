// One sound of the Keys page's palette: its colour, its name and how many keys play
// it, on a rounded tile that is highlighted while the selection is that sound. A click
// reports itself (`clicked`); dragging the tile carries the sound's id as plain text, which a key
// cap takes as a drop.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <cstdint>
#include <optional>
#include <string>

class QDrag;

namespace tessul {

class SoundButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SoundButton(std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return id_; }

    // All in place.
    void setSound(const QString& name, const QColor& color, std::int64_t keys);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const QString& name() const { return name_; }
    std::int64_t keys() const { return keys_; }

    // The drag a move from the press would start: plain text, the sound's id.
    QDrag* makeDrag();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString countText() const;

    std::string id_;
    QString name_;
    QColor color_;
    std::int64_t keys_ = 0;
    bool selected_ = false;
    std::optional<QPoint> pressAt_;
};

} // namespace tessul
