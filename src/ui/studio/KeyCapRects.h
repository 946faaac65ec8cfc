// Where the key map puts each cap: a pure function of the layout and the map's width,
// so that the picture's geometry is pinned without looking at pixels.
#pragma once

#include "core/KeyboardLayout.h"

#include <QRectF>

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

} // namespace tessul
