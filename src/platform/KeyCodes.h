// The one table from Linux input codes (evdev KEY_*; an X11 keycode is that code + 8)
// to the virtual key codes that layouts, boards and the hot key use. Codes outside the
// table are dropped by the key tap.
//
// Keys without an obvious twin: KEY_INSERT plays "help" (114), KEY_NUMLOCK "clear" (71),
// KEY_SYSRQ, KEY_SCROLLLOCK and KEY_PAUSE (where a PC keyboard has them) as well as
// KEY_F13 to KEY_F15 play F13 to F15 (105, 107, 113), KEY_KPEQUAL the keypad "=" (81),
// KEY_GRAVE the grave-accent key (50) and KEY_102ND, the ISO key beside left shift, the
// "§" key (10). The right-hand modifiers are KEY_RIGHTMETA → 54, KEY_RIGHTALT → 61,
// KEY_RIGHTCTRL → 62.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace tessul::KeyCodes {

// The virtual key code of a Linux input code, or none for a key we do not play.
std::optional<std::int64_t> fromLinux(int linuxCode);

// The Linux input code of a virtual key code (the first in the table when several map
// to it), or none.
std::optional<int> toLinux(std::int64_t virtualCode);

// The whole table, Linux code → virtual key code.
const std::map<int, std::int64_t>& table();

} // namespace tessul::KeyCodes
