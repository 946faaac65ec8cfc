// The editor pages of the processing chain card, in the order the sound passes
// through the chain, with the variation count apart at the end. The case names are
// the modules' text values.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class ChainModule { tone, transient, body, damping, drive, variation };

template <> struct EnumTraits<ChainModule> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<ChainModule>, 6> cases = {{
        {ChainModule::tone, "tone", "Tone"},
        {ChainModule::transient, "transient", "Transient"},
        {ChainModule::body, "body", "Body"},
        {ChainModule::damping, "damping", "Damping"},
        {ChainModule::drive, "drive", "Drive"},
        {ChainModule::variation, "variation", "Variation"},
    }};
};

} // namespace tessul
