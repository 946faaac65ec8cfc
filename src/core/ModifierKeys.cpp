/*
 * Decides from a key code and the event's flags whether a modifier went down or up, using one flag
 * bit per key.
 */
#include "core/ModifierKeys.h"

namespace tessul::ModifierKeys {

const std::map<std::int64_t, std::uint64_t>& deviceBits() {
    static const std::map<std::int64_t, std::uint64_t> bits{
        {59, 0x1},  {56, 0x2},  {60, 0x4},  {55, 0x8},
        {54, 0x10}, {58, 0x20}, {61, 0x40}, {62, 0x2000},
    };
    return bits;
}

bool isModifier(std::int64_t keyCode) {
    return keyCode == capsLock || keyCode == fn || deviceBits().contains(keyCode);
}

std::optional<bool> isDown(std::int64_t keyCode, std::uint64_t flags) {
    if (keyCode == capsLock) {
        // The flags are ignored here, so each caps lock event counts as a press.
        return true;
    }
    if (keyCode == fn) {
        return (flags & fnBit) != 0;
    }
    const auto& bits = deviceBits();
    if (const auto it = bits.find(keyCode); it != bits.end()) {
        // Left Shift (56) is down when 0x2 is set, whatever right Shift's 0x4 says.
        return (flags & it->second) != 0;
    }
    return std::nullopt;
}

} // namespace tessul::ModifierKeys
