// One review of keystrokes cut from a recording: the strokes offered, best first,
// which of them the user keeps, and the name the new sound will take.
#pragma once

#include "core/Slicer.h"
#include "core/UUID.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tessul {

struct ImportSession {
    UUID id = UUID::random(); // new for every session; names the sheet that shows it
    std::string name;         // the sound's name and the stem of its sample names
    std::vector<Slicer::Stroke> strokes;
    std::set<std::int64_t> selected; // positions in `strokes`
    std::int64_t foundTotal = 0;     // strokes the slicer found before the best were kept

    bool operator==(const ImportSession&) const = default;
};

} // namespace tessul
