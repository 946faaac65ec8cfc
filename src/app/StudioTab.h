// The two pages of the Studio; its case names are its raw values.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class StudioTab { keys, sounds };

template <> struct EnumTraits<StudioTab> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<StudioTab>, 2> cases = {{
        {StudioTab::keys, "keys", "Keys"},
        {StudioTab::sounds, "sounds", "Sounds"},
    }};
};

} // namespace tessul
