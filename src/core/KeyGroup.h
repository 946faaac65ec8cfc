// The eight key groups every key code falls into. A board assigns a sound to each
// group and may override single keys on top of that.
#pragma once

#include "core/EnumTraits.h"

#include <cstdint>
#include <set>

namespace tessul {

enum class KeyGroup { alphas, numbers, modifiers, space, enter, backspace, arrows, function };

template <> struct EnumTraits<KeyGroup> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<KeyGroup>, 8> cases = {{
        {KeyGroup::alphas, "alphas", "Alphas"},
        {KeyGroup::numbers, "numbers", "Numbers"},
        {KeyGroup::modifiers, "modifiers", "Modifiers"},
        {KeyGroup::space, "space", "Space"},
        {KeyGroup::enter, "enter", "Enter"},
        {KeyGroup::backspace, "backspace", "Backspace"},
        {KeyGroup::arrows, "arrows", "Arrows"},
        {KeyGroup::function, "function", "Function row"},
    }};
};

// The group of a key code; total: unknown and negative codes are alphas.
KeyGroup keyGroupOf(std::int64_t keyCode) noexcept;

// Escape, F1 to F15, Help, Home, Page Up, End and Page Down.
const std::set<std::int64_t>& functionCodes();

} // namespace tessul
