// The five synthesised factory packs: one keyboard model each, tuned to the switch
// and build its board says it was recorded with.
#pragma once

#include "PackWriter.h"

#include <vector>

namespace tessul::packs {

struct SynthPack {
    PackInfo info;
    std::vector<Recording> recordings;
};

// Ids in factory order: "deep", "soft", "plastic", "metal", "clicky".
std::vector<std::string> synthesisedPackIds();

// Every recording of one pack: 12 regular keys, 4 each of space, enter, backspace
// and modifier, and 4 releases; empty info for an unknown id.
SynthPack synthesisePack(const std::string& id);

} // namespace tessul::packs
