// What one board or one recording from outside may cost at most. Boards and audio
// files come from other people; these bounds sit far above anything the factory
// boards, the Studio or a real recording make, and a file that breaks one is refused
// whole rather than cut short.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessul {
struct Board;
}

namespace tessul::Limits {

// A board. The factory boards have five sounds of one layer each, no body modes of
// their own and 4 ... 12 variations; the Studio fills at most four body modes from the
// parts and steps variations from 4 to 16.
inline constexpr std::size_t soundsPerBoard = 64;
inline constexpr std::size_t layersPerStroke = 16;
inline constexpr std::size_t bodyModesPerChain = 64;
inline constexpr std::int64_t variationsPerSound = 16;

// Whether the board keeps within the bounds above, so that a board saved after an
// edit can always be read back.
bool fits(const Board& board);

// A recording: every rate a sound card or an audio file format really uses, and ten
// minutes of audio once converted to 48 kHz (a typing recording lasts 20 s).
inline constexpr std::int64_t minRecordingRate = 8000;
inline constexpr std::int64_t maxRecordingRate = 768000;
inline constexpr std::int64_t maxRecordingFrames = 10 * 60 * 48000;

} // namespace tessul::Limits
