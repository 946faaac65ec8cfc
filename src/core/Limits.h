// What one board or one recording from outside may cost at most. Boards and audio
// files come from other people; these bounds sit far above anything the factory
// boards, the Studio or a real recording make, and a file that breaks one is refused
// whole rather than cut short. Together they hold the costliest board a file may
// hold, made of real recordings, to about 300 MB and 3 s of full render on 8 cores.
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

// The strokes a board's voice bank holds, each up to 1.5 s long (Renderer.h): 480 of
// them are 140 MB, and under a second of render on 8 cores with every layer and body
// mode in use. A factory board with every sound at 16 variations and a release
// stroke needs 472.
inline constexpr std::size_t strokesPerBoard = 480;

// Every text of a board: its name, detail, ids, colours, sample names, credit lines
// and the keys of its key map. Names are typed in a field of a few words.
inline constexpr std::size_t textBytes = 256;
// Per-key entries: a layout has about a hundred keys.
inline constexpr std::size_t keysPerBoard = 512;
inline constexpr std::size_t creditsPerBoard = 16;
// The sample names of all layers together: the Studio makes a layer of a whole
// keyboard's 74 presses, and 16 of them on both strokes of five sounds are 11 840.
inline constexpr std::size_t layerSamplesPerBoard = 16384;

// Whether the board keeps within the bounds above, so that a board saved after an
// edit can always be read back.
bool fits(const Board& board);

// A board file: its recordings together last at most two minutes (16 strokes of a
// typing recording take 4 s), and the file is no larger than a board at every bound
// with that much audio.
inline constexpr std::int64_t embeddedFramesPerBoard = 2 * 60 * 48000;
inline constexpr std::size_t embeddedSamplesPerBoard = 1024;
inline constexpr std::size_t boardFileBytes = std::size_t{32} << 20;
// A board of the user's own, stored without its recordings.
inline constexpr std::size_t boardBytes = std::size_t{8} << 20;
// The JSON values of either: a board at every bound holds fewer than 80 000.
inline constexpr std::size_t jsonValues = std::size_t{1} << 18;

// A recording: every rate a sound card or an audio file format really uses, and ten
// minutes of audio once converted to 48 kHz (a typing recording lasts 20 s).
inline constexpr std::int64_t minRecordingRate = 8000;
inline constexpr std::int64_t maxRecordingRate = 768000;
inline constexpr std::int64_t maxRecordingFrames = 10 * 60 * 48000;

} // namespace tessul::Limits
