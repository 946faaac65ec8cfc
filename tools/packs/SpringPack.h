// The "spring" pack: the IBM Model M recordings of Debian's bucklespring-data,
// classed by scan code, resampled to 48 kHz and levelled alike.
#pragma once

#include "PackWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tessul::packs {

struct SpringPack {
    PackInfo info;
    std::vector<Recording> recordings;
    std::string notes; // which source file each recording came from, and the licence
};

// Reads every "XX-0.wav" (press of scan code XX, hex) and "XX-1.wav" (its release)
// in `folder`. Throws std::runtime_error when the folder holds no recordings.
SpringPack makeSpringPack(const std::filesystem::path& folder);

} // namespace tessul::packs
