// The named equalisers of the Studio's tone menu. Built in, never stored.
#pragma once

#include "core/Equalizer.h"

#include <string>
#include <vector>

namespace tessul {

struct EQPreset {
    std::string id;
    std::string name;
    std::string summary;
    Equalizer eq;

    // The eight presets in menu order, made once.
    static const std::vector<EQPreset>& all();

    bool operator==(const EQPreset&) const = default;
};

} // namespace tessul
