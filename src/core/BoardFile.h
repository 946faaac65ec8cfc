// A ".tessul" board file: one board and the user's own recordings that it uses, as
// one JSON document. Samples travel as Base64 of 16-bit little-endian PCM at 48 kHz;
// built-in samples are never carried, every installation has them.
#pragma once

#include "core/Board.h"
#include "core/SampleSource.h"

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessul {

// A file that is JSON but not a board file.
class BoardFileError : public std::runtime_error {
public:
    BoardFileError() : std::runtime_error("the file is not a board file") {}
};

struct BoardFile {
    static constexpr std::string_view formatTag = "tessul-board";
    // Samples longer than this (10 s) are not read from a file.
    static constexpr std::size_t maxSampleFrames = 480000;

    std::string format{formatTag};
    std::int64_t version = 1;
    Board board;
    std::map<std::string, std::string> samples; // name -> Base64 of the PCM

    struct Contents {
        Board board;
        std::map<std::string, std::vector<float>> samples;

        bool operator==(const Contents&) const = default;
    };

    // The file's bytes, pretty-printed with sorted keys. Names the source does not
    // know are left out. Throws JsonError on a number in the board that is not finite,
    // and when the embedded samples are more or longer than Limits allows.
    static std::string encode(const Board& board, const std::vector<std::string>& embedding,
                              const SampleSource& source);

    // Throws JsonError when the bytes are not a valid board document or break a bound
    // of Limits (also the samples' length together), and BoardFileError on a wrong
    // format tag; the version is not looked at. A sample entry that is not valid
    // Base64, or longer than maxSampleFrames, is dropped.
    static Contents decode(std::string_view bytes);

    // 16-bit little-endian PCM -> samples, value / 32767; a trailing odd byte is ignored.
    static std::vector<float> floats(std::span<const std::uint8_t> pcm16);

    bool operator==(const BoardFile&) const = default;
};

} // namespace tessul
