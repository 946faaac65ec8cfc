// Which part of a keystroke a layer, or a library sample, plays. The Studio's layer
// rows offer these cases with their labels.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class LayerPart { bottomOut, topOut, spring, click, rattle, caseKnock };

template <> struct EnumTraits<LayerPart> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<LayerPart>, 6> cases = {{
        {LayerPart::bottomOut, "bottomOut", "Bottom-out"},
        {LayerPart::topOut, "topOut", "Top-out"},
        {LayerPart::spring, "spring", "Spring ping"},
        {LayerPart::click, "click", "Click"},
        {LayerPart::rattle, "rattle", "Stabiliser rattle"},
        {LayerPart::caseKnock, "caseKnock", "Case knock"},
    }};
};

} // namespace tessul
