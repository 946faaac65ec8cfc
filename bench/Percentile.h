// The percentiles that the latency benchmarks report.
#pragma once

#include <algorithm>
#include <vector>

namespace tessul::bench {

// The value at fraction `p` of the sorted values (0.5: the median); -1 for none.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return -1;
    }
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

} // namespace tessul::bench
