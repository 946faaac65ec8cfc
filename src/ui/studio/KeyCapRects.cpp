/*
 * Scales a layout's key cells to points, taking a unit of 0 when the layout has no width so that
 * nothing is divided by zero.
 */
#include "ui/studio/KeyCapRects.h"

#include <algorithm>

namespace tessul {

double keyUnit(const KeyboardLayout& layout, double width) {
    return layout.width > 0 ? width / layout.width : 0;
}

double keyMapHeight(const KeyboardLayout& layout, double width) {
    return layout.width > 0 ? width * layout.height / layout.width : 0;
}

std::vector<QRectF> keyCapRects(const KeyboardLayout& layout, double width) {
    const double unit = keyUnit(layout, width);
    const double gap = std::max(2.0, 0.1 * unit);
    std::vector<QRectF> rects;
    rects.reserve(layout.keys.size());
    for (const LayoutKey& key : layout.keys) {
        // With a unit of 50 the gap is 5: a key 1.5 units wide at x = 2 starts at 100 and is 70
        // wide.
        rects.emplace_back(key.x * unit, key.y * unit, std::max(0.0, key.w * unit - gap),
                           std::max(0.0, key.h * unit - gap));
    }
    return rects;
}

} // namespace tessul
