/*
 * Owns replaced banks from retire until a drop finds them old enough to destroy.
 */
#include "core/RetiredBanks.h"

#include <algorithm>

namespace tessul {

void RetiredBanks::retire(std::unique_ptr<VoiceBank> bank, std::uint64_t nowNanos) {
    if (bank) {
        banks_.push_back({std::move(bank), nowNanos});
    }
}

void RetiredBanks::drop(std::uint64_t nowNanos) {
    std::erase_if(banks_, [nowNanos](const Retired& r) {
        // Tested first because the subtraction is unsigned: a bank stamped after nowNanos would
        // wrap to a huge age and be freed at once.
        return nowNanos > r.atNanos && nowNanos - r.atNanos > keepNanos;
    });
}

bool RetiredBanks::holds(const VoiceBank* bank) const {
    return std::any_of(banks_.begin(), banks_.end(),
                       [bank](const Retired& r) { return r.bank.get() == bank; });
}

} // namespace tessul
