/*
 * Turns a key code into a stereo position and a small fixed change of playback rate. Panning takes
 * the key's place on the given layout when it has one and otherwise its column in a built-in
 * table, then scales it by the reach and the clamped width. Both ways therefore stay within 0.85
 * to either side.
 */
#include "core/KeyLayout.h"

#include <algorithm>

namespace tessul::KeyLayout {

namespace {

constexpr double kReach = 0.85; // the outermost keys never reach the speakers

double clampedWidth(float width) {
    return width <= 0 ? 0.0 : static_cast<double>(std::min(width, 1.0f));
}

} // namespace

const std::map<std::int64_t, double>& column() {
    static const std::map<std::int64_t, double> table = {
        // digits
        {50, 0},
        {18, 1},
        {19, 2},
        {20, 3},
        {21, 4},
        {23, 5},
        {22, 6},
        {26, 7},
        {28, 8},
        {25, 9},
        {29, 10},
        {27, 11},
        {24, 12},
        {51, 13.5},
        // upper letters
        {48, 0.5},
        {12, 1.5},
        {13, 2.5},
        {14, 3.5},
        {15, 4.5},
        {17, 5.5},
        {16, 6.5},
        {32, 7.5},
        {34, 8.5},
        {31, 9.5},
        {35, 10.5},
        {33, 11.5},
        {30, 12.5},
        {42, 13.5},
        // home row
        {0, 1.75},
        {1, 2.75},
        {2, 3.75},
        {3, 4.75},
        {5, 5.75},
        {4, 6.75},
        {38, 7.75},
        {40, 8.75},
        {37, 9.75},
        {41, 10.75},
        {39, 11.75},
        {36, 13.25},
        // lower letters
        {6, 2.25},
        {7, 3.25},
        {8, 4.25},
        {9, 5.25},
        {11, 6.25},
        {45, 7.25},
        {46, 8.25},
        {43, 9.25},
        {47, 10.25},
        {44, 11.25},
        // space, arrows, forward delete
        {49, 6.5},
        {123, 12.5},
        {124, 14.5},
        {125, 13.5},
        {126, 13.5},
        {117, 14.0},
        // modifiers
        {57, 0.9},
        {56, 1.1},
        {60, 13.4},
        {63, 0.5},
        {59, 1.5},
        {58, 2.5},
        {55, 3.6},
        {54, 9.4},
        {61, 10.5},
        {62, 11.4},
    };
    return table;
}

float pan(std::int64_t keyCode, float width) {
    const auto& table = column();
    auto it = table.find(keyCode);
    if (it == table.end()) {
        // Keys without a column, such as Escape, stay in the centre.
        return 0;
    }
    // The divisor is the table's largest column; a larger entry would pan beyond kReach. At width
    // 1, Space (6.5) gives about -0.09 and the right arrow (14.5) gives 0.85.
    return static_cast<float>((it->second / 14.5 - 0.5) * 2 * kReach * clampedWidth(width));
}

float pan(std::int64_t keyCode, float width, const KeyboardLayout& layout) {
    if (auto p = layout.position(keyCode)) {
        return static_cast<float>(*p * kReach * clampedWidth(width));
    }
    return pan(keyCode, width);
}

float rate(std::int64_t keyCode) {
    // Unsigned arithmetic wraps, so negative codes are well defined as well.
    std::uint64_t h = static_cast<std::uint64_t>(keyCode) * 2654435769ull;
    // The remainder is 0 to 8, which the next line centres on 4: code 0 gives 0.984, and code 1
    // gives remainder 6 and so 1.008.
    auto m = static_cast<float>((h >> 7) % 9);
    return 1.0f + 0.004f * (m - 4.0f);
}

} // namespace tessul::KeyLayout
