// The rendered strokes of one board, ready for the real-time sampler: named pools of
// mono samples in memory the bank owns. Filled on one thread, then handed over and
// never changed again; voices point straight into its memory, so it must outlive
// every voice that plays from it.
#pragma once

#include "core/Sample.h"
#include "core/Velocity.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessul {

class VoiceBank {
public:
    VoiceBank() = default;
    VoiceBank(const VoiceBank&) = delete;
    VoiceBank& operator=(const VoiceBank&) = delete;

    // Takes the buffers of more than one frame into its own keeping (moved in, they are
    // not copied) and makes them the pool `key`, replacing an earlier pool of that key.
    // With no such buffer the bank does not change. For filling only, by one thread at
    // a time.
    void add(const std::string& key, std::vector<std::vector<float>> buffers);

    // The pool of `key`; empty when there is none.
    const std::vector<Sample>& pool(const std::string& key) const;
    const std::map<std::string, std::vector<Sample>>& pools() const { return pools_; }

    // "s1|key|1": the press pool of a sound on a plain or stabilised key.
    static std::string key(std::string_view sound, bool stabilised, Velocity velocity);
    // "s1|release": the release pool of a sound.
    static std::string releaseKey(std::string_view sound);
    // The same keys written over `out`, whose buffer is reused: the key path makes one
    // for every key event and should not allocate for it.
    static void key(std::string& out, std::string_view sound, bool stabilised, Velocity velocity);
    static void releaseKey(std::string& out, std::string_view sound);

private:
    std::map<std::string, std::vector<Sample>> pools_;
    // Every buffer the bank took, also those of replaced pools: a voice may still be
    // playing one of them. Moving a buffer in keeps its memory where it is.
    std::vector<std::vector<float>> owned_;
};

} // namespace tessul
