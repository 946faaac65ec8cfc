// Key geometry of each layout, in key units (1 = one ordinary key wide). The Studio
// draws its key map from it and the key path pans each key by its place on it.
// Everything is fixed in code and built anew on every request.
#pragma once

#include "core/LayoutID.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessul {

struct LayoutKey {
    std::optional<std::int64_t> code{}; // absent for a key that sends no key event
    std::string label{};                // empty for the space bar
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    // Code (or -1), x and y joined by "-", numbers in their shortest round-trip form:
    // "49-4.25-5.05". Unique within a layout.
    std::string id() const;

    bool operator==(const LayoutKey&) const = default;
};

// One (key code, legend) pair of the rows the layouts share.
struct KeyLegend {
    std::int64_t code;
    std::string_view label;
};

struct KeyboardLayout {
    LayoutID id = LayoutID::macANSI;
    std::vector<LayoutKey> keys{};
    double width = 1;  // largest x + w
    double height = 1; // largest y + h

    static KeyboardLayout build(LayoutID id);

    // Centre of the first key with this code, mapped to -1 (left edge) ... +1 (right).
    std::optional<double> position(std::int64_t keyCode) const;

    static std::span<const KeyLegend> fKeys();
    static std::span<const KeyLegend> digits();
    static std::span<const KeyLegend> qwerty();
    static std::span<const KeyLegend> home();
    static std::span<const KeyLegend> bottom();

    bool operator==(const KeyboardLayout&) const = default;
};

// The layout of this id; the same as KeyboardLayout::build(id).
KeyboardLayout layout(LayoutID id);

} // namespace tessul
