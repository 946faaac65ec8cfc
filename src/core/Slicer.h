// Cuts a recording of someone typing into single keystrokes and rates each one, so
// that the import flow can offer the cleanest as the samples of a new sound.
#pragma once

#include <cstdint>
#include <vector>

namespace tessul::Slicer {

struct Stroke {
    std::vector<float> samples; // from the high-passed recording, 3 ms before the onset on
    double start = 0;           // the onset in the recording, seconds
    double snrDb = 0;           // loudest 1 ms frame against the recording's noise floor
    bool clean = false;         // at least 70 ms long and never at 0.99 or above

    bool operator==(const Stroke&) const = default;
};

// The strokes in recording order. The recording is not changed; one that is too
// short, silent or without a clear keystroke yields none, and so does a rate that is
// not above 0 or is above the highest recording rate (768 kHz).
std::vector<Stroke> strokes(const std::vector<float>& recording, double sampleRate);

// The clean strokes with at least minSnrDb, highest first (equal ones in recording
// order), at most `limit` of them.
std::vector<Stroke> best(const std::vector<Stroke>& strokes, std::int64_t limit, double minSnrDb);

} // namespace tessul::Slicer
