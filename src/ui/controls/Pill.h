// A segmented control drawn by hand: one segment per option, the selected one raised.
// A click on a segment reports its index, also when it is already selected; the view
// writes the selection back in place (-1: no segment selected).
#pragma once

#include <QStringList>
#include <QWidget>

namespace tessul {

class Pill : public QWidget {
    Q_OBJECT
public:
    explicit Pill(const QStringList& labels = {}, QWidget* parent = nullptr);

    void setLabels(const QStringList& labels);
    const QStringList& labels() const { return labels_; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }

    // The rectangle of segment `index`, in the pill's own coordinates.
    QRectF segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int segmentAt(const QPointF& point) const;

    QStringList labels_;
    int selected_ = -1;
    int pressed_ = -1;
};

} // namespace tessul
