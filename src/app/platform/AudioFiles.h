// Audio files to and from the one sample form of the system (mono 32-bit float at
// 48 000 Hz). The Linux backend decodes with libsndfile and resamples with libsoxr.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessul::AudioFiles {

// Every file the decoder reads (WAV, AIFF, FLAC, Ogg, MP3 ...): its first channel at
// 48 kHz. Absent when the file is missing, unreadable, not audio, holds no frames or
// would come out longer than 4 294 967 295 frames.
std::optional<std::vector<float>> read(const std::filesystem::path& file);

// The bytes of a 16-bit mono 48 kHz WAV file of `samples`; values beyond +-1 are
// clipped to the 16-bit extremes, never wrapped. Absent when encoding fails.
std::optional<std::string> encodeWAV(const std::vector<float>& samples);

} // namespace tessul::AudioFiles
