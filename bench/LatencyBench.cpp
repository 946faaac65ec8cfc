/*
 * Times tessul_latency_record on values cycling through 0 to 1023, then resets the records.
 */
#include "rt/TessulRT.h"

#include <benchmark/benchmark.h>

static void BM_LatencyRecord(benchmark::State& state) {
    std::uint32_t v = 0;
    for (auto _ : state) {
        tessul_latency_record(++v & 1023u);
    }
    tessul_latency_reset();
}
BENCHMARK(BM_LatencyRecord);
