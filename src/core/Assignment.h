// What a key group or a single key plays: a sound, level and pitch offsets, an
// optional fixed pan and whether its release stroke sounds.
#pragma once

#include "core/EnumTraits.h"

#include <optional>
#include <string>

namespace tessul {

// `inherit` defers from the key to its group and from the group to the board.
enum class ReleaseMode { off, on, inherit };

template <> struct EnumTraits<ReleaseMode> {
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumCase<ReleaseMode>, 3> cases = {{
        {ReleaseMode::off, "off", ""},
        {ReleaseMode::on, "on", ""},
        {ReleaseMode::inherit, "inherit", ""},
    }};
};

struct Assignment {
    // A sound id; absent, or an id the board lacks, defers to the group and then to
    // the board's first sound.
    std::optional<std::string> sound{};
    double gainDb = 0;
    double pitch = 0; // semitones
    // Absent: the pan comes from the key's place in the layout.
    std::optional<double> pan{};
    ReleaseMode release = ReleaseMode::inherit;

    bool operator==(const Assignment&) const = default;
};

} // namespace tessul
