/*
 * Forwards to the real-time counters and divides the times by 1000.0, which keeps fractions: 1500
 * becomes 1.5.
 */
#include "core/Latency.h"

#include "rt/TessulRT.h"

namespace tessul::Latency {

double lastMillis() { return tessul_latency_last() / 1000.0; }
double maxMillis() { return tessul_latency_max() / 1000.0; }
std::int64_t count() { return static_cast<std::int64_t>(tessul_latency_count()); }
void reset() { tessul_latency_reset(); }

} // namespace tessul::Latency
