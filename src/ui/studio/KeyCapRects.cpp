/*
 * Scales a keyboard layout to a given width and fits each label into its cap; everything is
 * computed from the arguments, and the unit used for the caps should also be the one passed for
 * their labels.
 */
#include "ui/studio/KeyCapRects.h"

#include "ui/theme/TextStyle.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tessul {

double keyUnit(const KeyboardLayout& layout, double width) {
    return layout.width > 0 ? width / layout.width : 0;
}

double keyMapHeight(const KeyboardLayout& layout, double width) {
    return layout.width > 0 ? width * layout.height / layout.width : 0;
}

std::vector<QRectF> keyCapRects(const KeyboardLayout& layout, double width) {
    const double unit = keyUnit(layout, width);
    // At unit 40 the gap is 4, so a key 1.5 units wide gets 56 points; below unit 20 the floor of
    // 2 applies.
    const double gap = std::max(2.0, 0.1 * unit);
    std::vector<QRectF> rects;
    rects.reserve(layout.keys.size());
    for (const LayoutKey& key : layout.keys) {
        rects.emplace_back(key.x * unit, key.y * unit, std::max(0.0, key.w * unit - gap),
                           std::max(0.0, key.h * unit - gap));
    }
    return rects;
}

KeyLabelPlace keyLabelPlace(const QString& label, const QRectF& cap, double unit) {
    KeyLabelPlace place;
    place.box = cap.adjusted(2, 0, -2, -0.08 * unit);
    const double full = std::min(12.0, 0.26 * unit);
    const int largest = std::max(1, static_cast<int>(std::lround(full)));
    // At unit 40 the full size is 10.4, so the loop tries 10 down to 6 pixels; the floor of 1
    // keeps the pixel size valid at unit 0.
    const int smallest = std::max(1, static_cast<int>(std::ceil(0.55 * full)));
    place.font = systemFont(largest);
    for (int pixels = largest; pixels >= smallest; --pixels) {
        place.font.setPixelSize(pixels);
        const QFontMetricsF metrics(place.font);
        if (metrics.horizontalAdvance(label) <= place.box.width() &&
            metrics.height() <= place.box.height()) {
            break;
        }
    }
    // If no size fitted, the font is left at the smallest one, and eliding works with that.
    const QFontMetricsF metrics(place.font);
    // A cap under 4 points wide makes the box width negative.
    const double room = std::max(0.0, place.box.width());
    place.shown = metrics.elidedText(label, Qt::ElideRight, room);
    const QSizeF line(std::min(room, metrics.horizontalAdvance(place.shown)), metrics.height());
    place.line = QRectF(place.box.center() - QPointF(line.width() / 2, line.height() / 2), line);
    return place;
}

} // namespace tessul
