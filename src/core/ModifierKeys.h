// How a modifier-change event becomes a key-down or a key-up: side-specific modifier
// keys are told by their own device flag bit, fn by its flag bit, and caps lock always
// reports a key-down.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace tessul::ModifierKeys {

inline constexpr std::int64_t capsLock = 57;
inline constexpr std::int64_t fn = 63;
inline constexpr std::uint64_t fnBit = 0x800000;

// Key code of each side-specific modifier key → the flag bit set while it is held.
const std::map<std::int64_t, std::uint64_t>& deviceBits();

bool isModifier(std::int64_t keyCode);

// true: the key went down, false: it went up, none: not a modifier this rule knows.
std::optional<bool> isDown(std::int64_t keyCode, std::uint64_t flags);

} // namespace tessul::ModifierKeys
