// The seven physical keyboard layouts a board can name. Stored in boards as the
// case name; the label is what the layout picker shows.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class LayoutID { macANSI, macISO, sixty, sixtyFive, seventyFive, tkl, full };

template <> struct EnumTraits<LayoutID> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<LayoutID>, 7> cases = {{
        {LayoutID::macANSI, "macANSI", "MacBook (US)"},
        {LayoutID::macISO, "macISO", "MacBook (ISO)"},
        {LayoutID::sixty, "sixty", "60%"},
        {LayoutID::sixtyFive, "sixtyFive", "65%"},
        {LayoutID::seventyFive, "seventyFive", "75%"},
        {LayoutID::tkl, "tkl", "TKL"},
        {LayoutID::full, "full", "Full size"},
    }};
};

} // namespace tessul
