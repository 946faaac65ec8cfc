/*
 * Sorts key codes into groups by trying the explicit cases first, then the modifier keys, then the
 * function set, and leaves the rest as alphas. The stabilised set is separate from the groups:
 * both Shift keys are in it although they group as modifiers.
 */
#include "core/KeyGroup.h"
#include "core/KeySet.h"
#include "core/ModifierKeys.h"

namespace tessul {

KeyGroup keyGroupOf(std::int64_t keyCode) noexcept {
    switch (keyCode) {
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 22:
    case 26:
    case 28:
    case 25:
    case 29:
        return KeyGroup::numbers;
    case 36:
    case 76:
        return KeyGroup::enter;
    case 48:
        // Tab is unknown to ModifierKeys, so it needs its own case to count as a modifier.
        return KeyGroup::modifiers;
    case 49:
        return KeyGroup::space;
    case 51:
    case 117:
        return KeyGroup::backspace;
    case 123:
    case 124:
    case 125:
    case 126:
        return KeyGroup::arrows;
    default:
        break;
    }
    if (ModifierKeys::isModifier(keyCode)) {
        return KeyGroup::modifiers;
    }
    if (functionCodes().contains(keyCode)) {
        return KeyGroup::function;
    }
    // Keypad digits end here too: 83 matches nothing above.
    return KeyGroup::alphas;
}

const std::set<std::int64_t>& functionCodes() {
    static const std::set<std::int64_t> codes = {53,  122, 120, 99,  118, 96,  97,
                                                 98,  100, 101, 109, 103, 111, 105,
                                                 107, 113, 114, 115, 116, 119, 121};
    return codes;
}

const std::set<std::int64_t>& KeySet::stabilised() {
    static const std::set<std::int64_t> codes = {49, 36, 76, 51, 56, 60};
    return codes;
}

} // namespace tessul
