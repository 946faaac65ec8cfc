// Where the key map puts each cap: a pure function of the layout and the map's width,
// so that the picture's geometry is pinned without looking at pixels.
#pragma once

#include "core/KeyboardLayout.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

namespace tessul {

// Points per key unit when the layout is drawn `width` points wide.
double keyUnit(const KeyboardLayout& layout, double width);

// The height that keeps the layout's proportions at `width`.
double keyMapHeight(const KeyboardLayout& layout, double width);

// One rectangle per layout key, in layout order, from the map's top-left corner: each
// key's cell less a gap of max(2, 0.1 × unit) along its right and bottom edge. A cell
// narrower than the gap gives an empty rectangle, never a negative one.
std::vector<QRectF> keyCapRects(const KeyboardLayout& layout, double width);

// Where a cap draws its label: centred in the cap less 2 points at each side and
// 0.08 × unit at the bottom, in the system font at min(12, 0.26 × unit), shrunk down to
// 0.55 of that until the whole line (its width and the font's height) fits; a label
// still too wide is elided.
struct KeyLabelPlace {
    QRectF box;    // the room the label is centred in
    QFont font;    // in whole pixels
    QString shown; // the label, elided to the room's width
    QRectF line;   // the line drawn: the shown text's width and the font's height
};
KeyLabelPlace keyLabelPlace(const QString& label, const QRectF& cap, double unit);

} // namespace tessul
