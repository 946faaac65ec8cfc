// Key-to-sound latency as the diagnostics read it, in milliseconds. The counters
// themselves live in the real-time helpers; this namespace has no state.
#pragma once

#include <cstdint>

namespace tessul::Latency {

double lastMillis();
double maxMillis();
std::int64_t count();
void reset();

} // namespace tessul::Latency
