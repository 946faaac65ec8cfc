// The velocity band of a rendered stroke and of a voice-bank pool. Pool keys carry
// its raw value as a decimal digit; it is never stored in a board.
#pragma once

#include "core/EnumTraits.h"

#include <cstdint>
#include <optional>

namespace tessul {

enum class Velocity : int { soft = 0, medium = 1, hard = 2 };

template <> struct EnumTraits<Velocity> {
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumCase<Velocity>, 3> cases = {{
        {Velocity::soft, "soft", ""},
        {Velocity::medium, "medium", ""},
        {Velocity::hard, "hard", ""},
    }};
};

constexpr int rawValue(Velocity v) { return static_cast<int>(v); }

// A velocity for 0, 1 and 2 only.
constexpr std::optional<Velocity> velocityFromRaw(std::int64_t raw) {
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<Velocity>(raw);
}

} // namespace tessul
