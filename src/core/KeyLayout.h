// Where a key sits from left to right and so where it is panned, and the fixed
// per-key detune that keeps no two keys sounding exactly alike.
#pragma once

#include "core/KeyboardLayout.h"

#include <cstdint>
#include <map>

namespace tessul::KeyLayout {

// Key code -> column on a MacBook-like keyboard, 0 (grave accent) ... 14.5 (right
// arrow). Fixed numbers, independent of the layouts.
const std::map<std::int64_t, double>& column();

// From the column table; 0 for a key not in it. Width is clamped to 0 ... 1.
float pan(std::int64_t keyCode, float width);

// From the key's place on the layout, else from the column table.
float pan(std::int64_t keyCode, float width, const KeyboardLayout& layout);

// One of nine factors 0.984 ... 1.016, fixed per key code.
float rate(std::int64_t keyCode);

} // namespace tessul::KeyLayout
