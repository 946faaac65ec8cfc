// Why key sounds are suppressed, in the order the model tests the reasons.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class Silence {
    off,         // sounds are switched off
    micInUse,    // quiet during calls, and the default microphone is in use elsewhere
    secureInput, // the session is locked
    recording,   // the model records the keyboard through the microphone
};

template <> struct EnumTraits<Silence> {
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumCase<Silence>, 4> cases = {{
        {Silence::off, "off", ""},
        {Silence::micInUse, "micInUse", ""},
        {Silence::secureInput, "secureInput", ""},
        {Silence::recording, "recording", ""},
    }};
};

} // namespace tessul
