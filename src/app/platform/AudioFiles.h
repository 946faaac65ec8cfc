// Audio files to and from the one sample form of the system (mono 32-bit float at
// 48 000 Hz). The Linux backend decodes with libsndfile and resamples with libsoxr.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessul::AudioFiles {

// Every file the decoder reads (WAV, AIFF, FLAC, Ogg, MP3 ...): its first channel at
// 48 kHz. Absent when the file is missing, unreadable, not audio or holds no frames,
// and, before anything is decoded, when its rate is outside 8 ... 768 kHz or it would
// come out longer than ten minutes at 48 kHz (core/Limits.h).
std::optional<std::vector<float>> read(const std::filesystem::path& file);

// The length in seconds that the file's header states, read without decoding any
// audio; infinity when the header states none. Absent when the decoder cannot open
// the file as audio or its rate is outside 8 ... 768 kHz.
std::optional<double> headerSeconds(const std::filesystem::path& file);

// The first `seconds` of the file as read() gives them (all of it when shorter), from
// a file of any length: decoding stops there, whatever the header claims. At most ten
// minutes at 48 kHz. Absent as for read(), except that length alone refuses nothing.
std::optional<std::vector<float>> readFirst(const std::filesystem::path& file, double seconds);

// The file name extensions of the formats read() reads, lower case, sorted, each once
// ("aiff", "flac", "wav" ...): what an open panel for recordings offers.
std::vector<std::string> readableExtensions();

// The bytes of a 16-bit mono 48 kHz WAV file of `samples`; values beyond +-1 are
// clipped to the 16-bit extremes, never wrapped. Absent when encoding fails.
std::optional<std::string> encodeWAV(const std::vector<float>& samples);

} // namespace tessul::AudioFiles
