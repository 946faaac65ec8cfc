// The five classes of key recordings. Sound packs name their files after them and
// the factory boards make one sound per class.
#pragma once

#include "core/EnumTraits.h"

namespace tessul {

enum class KeyClass { regular, space, enter, backspace, modifier };

template <> struct EnumTraits<KeyClass> {
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumCase<KeyClass>, 5> cases = {{
        {KeyClass::regular, "regular", ""},
        {KeyClass::space, "space", ""},
        {KeyClass::enter, "enter", ""},
        {KeyClass::backspace, "backspace", ""},
        {KeyClass::modifier, "modifier", ""},
    }};
};

} // namespace tessul
