// The stabilised keys: long keys with a stabiliser under them, rendered and played
// from their own pools.
#pragma once

#include <cstdint>
#include <set>

namespace tessul::KeySet {

// Space, Return, keypad Enter, Delete (backspace), left and right Shift.
const std::set<std::int64_t>& stabilised();

} // namespace tessul::KeySet
