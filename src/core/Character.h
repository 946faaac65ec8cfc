// The four bipolar character axes of a board or a sound. The renderer adds the
// board's character to each sound's; the model never clamps them.
#pragma once

namespace tessul {

struct Character {
    double depth = 0;
    double snap = 0;
    double ring = 0;
    double size = 0;

    Character operator+(const Character& o) const {
        return {depth + o.depth, snap + o.snap, ring + o.ring, size + o.size};
    }

    bool operator==(const Character&) const = default;
};

} // namespace tessul
