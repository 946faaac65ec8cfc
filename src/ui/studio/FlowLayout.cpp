/*
 * Wraps items into rows, with one function doing the arithmetic for both measuring and placing, so
 * the height reported for a width matches the rows that setGeometry makes. Sizes are asked of the
 * items at each call; nothing is cached here.
 */
#include "ui/studio/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace tessul {

// With widths 40, 40, 40, height 20, spacing 6 and width 90, the second item ends at 86 and fits;
// the third would end at 132, so it starts a row at y 26. The size is 86 × 46.
FlowPlacement flowPlacement(std::span<const QSize> sizes, std::optional<int> width, int spacing,
                            QPoint origin) {
    FlowPlacement placement;
    placement.frames.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int widest = 0;
    for (const QSize& size : sizes) {
        // Without the test on x, an item wider than the width would wrap from an empty row and
        // leave a gap above it.
        if (x > 0 && width && x + size.width() > *width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        placement.frames.emplace_back(origin + QPoint(x, y), size);
        // Measured before the spacing is added, so no gap is counted after a row's last item.
        widest = std::max(widest, x + size.width());
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
    }
    placement.size = QSize(width ? std::min(*width, widest) : widest, y + rowHeight);
    return placement;
}

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, not the widgets in them. takeAt gives null once the list is empty,
// which ends the loop.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

int FlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

std::vector<QLayoutItem*> FlowLayout::shownItems() const {
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) { // hidden widgets take no place
            shown.push_back(item);
        }
    }
    return shown;
}

std::vector<QSize> FlowLayout::itemSizes() const {
    std::vector<QSize> sizes;
    for (QLayoutItem* item : shownItems()) {
        sizes.push_back(item->sizeHint());
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const int inner = std::max(0, width - m.left() - m.right());
    const std::vector<QSize> sizes = itemSizes();
    return flowPlacement(sizes, inner, spacing()).size.height() + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const std::vector<QSize> sizes = itemSizes();
    return flowPlacement(sizes, std::nullopt, spacing()).size.grownBy(m);
}

QSize FlowLayout::minimumSize() const {
    int widest = 0;
    for (const QSize& size : itemSizes()) {
        widest = std::max(widest, size.width());
    }
    const QMargins m = contentsMargins();
    // heightForWidth takes the outer width and removes the margins itself, so they are added back
    // first.
    return QSize(widest + m.left() + m.right(), heightForWidth(widest + m.left() + m.right()));
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    // Sizes and frames are both made from this one list, so frame i belongs to shown[i] even when
    // some items are hidden.
    const std::vector<QLayoutItem*> shown = shownItems();
    std::vector<QSize> sizes;
    sizes.reserve(shown.size());
    for (QLayoutItem* item : shown) {
        sizes.push_back(item->sizeHint());
    }
    const FlowPlacement placement = flowPlacement(sizes, inner.width(), spacing(), inner.topLeft());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setGeometry(placement.frames[i]);
    }
}

} // namespace tessul
