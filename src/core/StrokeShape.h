// The dynamic shape of one keystroke: loudness, playback rate and pan factors.
#pragma once

namespace tessul {

struct StrokeShape {
    float gain = 1; // linear amplitude factor
    float rate = 1; // playback-rate factor
    float pan = 0;  // -1 ... 1; the typing dynamics always give 0

    bool operator==(const StrokeShape&) const = default;
};

} // namespace tessul
