// The JSON form of a board and every record inside it, and of the stage settings.
// Writing puts every field (an absent optional is left out, never null). Reading is
// strict: every non-optional key is required with a value of the right form, case
// names are exact, unknown keys are ignored, nothing is defaulted or migrated, and
// one violation fails the whole document. Numbers that are not finite are refused
// both ways, so that a board once read can always be written again. A board beyond
// any bound of core/Limits.h fails to read.
#pragma once

#include "core/Board.h"
#include "core/Limits.h"
#include "core/StageSpec.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace tessul {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace BoardJson {

using json = nlohmann::json;

// Throw JsonError on a number that is not finite.
json write(const Board& board);
json write(const SoundSpec& sound);
json write(const StrokeSpec& stroke);
json write(const LayerSpec& layer);
json write(const ChainParams& chain);
json write(const Equalizer& eq);
json write(const DSP::Mode& mode);
json write(const Character& character);
json write(const Assignment& assignment);
json write(const TypingFeel& feel);
json write(const SwitchParts& parts);
json write(const BuildParts& parts);
json write(const StabParts& parts);
json write(const StageSpec& stage);

// Throws JsonError on the first violation.
template <typename T> T read(const json& j);

template <> Board read<Board>(const json& j);
template <> SoundSpec read<SoundSpec>(const json& j);
template <> StrokeSpec read<StrokeSpec>(const json& j);
template <> LayerSpec read<LayerSpec>(const json& j);
template <> ChainParams read<ChainParams>(const json& j);
template <> Equalizer read<Equalizer>(const json& j);
template <> DSP::Mode read<DSP::Mode>(const json& j);
template <> Character read<Character>(const json& j);
template <> Assignment read<Assignment>(const json& j);
template <> TypingFeel read<TypingFeel>(const json& j);
template <> SwitchParts read<SwitchParts>(const json& j);
template <> BuildParts read<BuildParts>(const json& j);
template <> StabParts read<StabParts>(const json& j);
template <> StageSpec read<StageSpec>(const json& j);

// Whole documents as text. A board is pretty-printed, the stage compact; keys are
// sorted. Both directions throw JsonError, also for text that is not JSON.
std::string encodeBoard(const Board& board);
Board decodeBoard(std::string_view text);
std::string encodeStage(const StageSpec& stage);
StageSpec decodeStage(std::string_view text);

// The value under `key` of an object; throws JsonError when it is missing or null.
const json& member(const json& object, const char* key);

// The integer under `key` of an object: a JSON number with an integral value in the
// 64-bit range (1 and 1.0 read, 1.5 fails). Throws JsonError.
std::int64_t readInteger(const json& object, const char* key);

// Parses JSON text, turning every parser failure into JsonError. Text longer than
// `most` bytes is refused unread, and text of more values than Limits::jsonValues as
// soon as the count is passed.
json parse(std::string_view text, std::size_t most = Limits::boardFileBytes);
// Dumps with sorted keys, indented by `indent` spaces (-1: compact).
std::string dump(const json& j, int indent);

} // namespace BoardJson
} // namespace tessul
