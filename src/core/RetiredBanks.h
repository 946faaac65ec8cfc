// Voice banks that were replaced but may still be played: voices point straight into
// a bank's memory, so a replaced bank is kept for 3 s, longer than any voice sounds
// (the sampler ends every voice after 2.5 s), and freed by the first drop after that.
// Times are host-clock nanoseconds, which no clock step moves.
#pragma once

#include "core/VoiceBank.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessul {

class RetiredBanks {
public:
    static constexpr std::uint64_t keepNanos = 3'000'000'000ull;

    void retire(std::unique_ptr<VoiceBank> bank, std::uint64_t nowNanos);
    // Frees every bank retired more than 3 s before nowNanos; the others keep their order.
    void drop(std::uint64_t nowNanos);

    std::size_t size() const { return banks_.size(); }
    bool holds(const VoiceBank* bank) const;

private:
    struct Retired {
        std::unique_ptr<VoiceBank> bank;
        std::uint64_t atNanos = 0;
    };
    std::vector<Retired> banks_;
};

} // namespace tessul
