// A layout that puts its items left to right at their preferred sizes and wraps onto a
// further row when the next item would pass the right edge. Rows start at the left,
// share their top edge and are as high as their tallest item; `spacing` lies between
// neighbours and between rows. An item wider than the width stays alone on its row.
#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>

#include <optional>
#include <span>
#include <vector>

namespace tessul {

struct FlowPlacement {
    std::vector<QRect> frames; // one per item, from the origin given
    QSize size;                // clamped to the width offered; 0 × 0 without items
};

// The walk both the size and the placement use: an item wraps when the row already
// holds one and it would pass `width` (none: one row, however long).
FlowPlacement flowPlacement(std::span<const QSize> sizes, std::optional<int> width, int spacing,
                            QPoint origin = {});

class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One row of every item.
    QSize sizeHint() const override;
    // As wide as the widest item, so that nothing has to overflow.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSize> itemSizes() const;
    std::vector<QLayoutItem*> shownItems() const;

    std::vector<QLayoutItem*> items_;
};

} // namespace tessul
