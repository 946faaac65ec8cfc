// Where the key tap stands: input monitoring not allowed, allowed but no tap in this
// process, or listening.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class TapState { needsPermission, needsRelaunch, listening };

template <> struct EnumTraits<TapState> {
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumCase<TapState>, 3> cases = {{
        {TapState::needsPermission, "needsPermission", ""},
        {TapState::needsRelaunch, "needsRelaunch", ""},
        {TapState::listening, "listening", ""},
    }};
};

} // namespace tessul
