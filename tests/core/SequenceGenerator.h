// A 64-bit generator that replays fixed values, so that random draws are exact.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace tessul::testing {

struct SequenceGenerator {
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

    static constexpr result_type lowest = 0;
    static constexpr result_type middle = result_type{1} << 63;
    static constexpr result_type highest = std::numeric_limits<result_type>::max();

    std::vector<result_type> values;
    std::size_t next = 0;

    result_type operator()() {
        result_type v = values.empty() ? middle : values[next % values.size()];
        ++next;
        return v;
    }
};

} // namespace tessul::testing
