// Reading and writing the packs' recordings: mono 32-bit float buffers in memory,
// 16-bit PCM WAV files on disk (the form every reader of the packs accepts).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace tessul::packs {

struct Audio {
    std::vector<float> samples; // first channel only
    int rate = 0;
    int channels = 0;
    int format = 0; // libsndfile's major format and encoding

    bool operator==(const Audio&) const = default;
};

// The first channel of any file libsndfile reads, at the file's own rate.
std::optional<Audio> readAudio(const std::filesystem::path& file);

// A 64-bit working buffer as a recording: the last `fadeSamples` (at most a third of
// it) faded out linearly so that the cut never clicks, then scaled so that `peak`
// comes out at `peakDb`.
std::vector<float> finished(std::vector<double> y, size_t fadeSamples, double peak, double peakDb);

// 16-bit mono WAV at `rate`; values are rounded to the nearest step and clipped.
// Returns false when the file cannot be written.
bool writeWav16(const std::filesystem::path& file, const std::vector<float>& samples, int rate);

} // namespace tessul::packs
