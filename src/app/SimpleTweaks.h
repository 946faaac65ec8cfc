// The simple window's adjustments of one board: a little deeper or crisper, and
// optionally every sound played as one switch type. They are layered on the board
// when it is played, never stored in it; the model keeps them per board id.
#pragma once

#include "core/PartsVocabulary.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace tessul {

struct SimpleTweaks {
    double deeper = 0;  // added to the character's depth when played, -1 ... 1
    double crisper = 0; // added to the character's snap when played, -1 ... 1
    std::optional<SwitchType> feel{};

    bool operator==(const SimpleTweaks&) const = default;
};

// Board id -> tweaks.
using TweaksMap = std::map<std::string, SimpleTweaks>;

namespace TweaksJson {

// {"deeper": 0.2, "crisper": 0, "feel": "clicky"}; "feel" is left out when absent.
nlohmann::json write(const SimpleTweaks& tweaks);
// "deeper" and "crisper" are required numbers, clamped to -1 ... 1 (a number that is
// not finite reads as 0); "feel" may be missing, and is otherwise a switch type's case
// name. Other keys are ignored. None when the entry does not decode.
std::optional<SimpleTweaks> read(const nlohmann::json& json);

// The stored form of every board's tweaks: one compact object keyed by board id; none
// when it cannot be encoded.
std::optional<std::string> encode(const TweaksMap& tweaks);
// The whole map, or none when the text is not such an object or any entry fails.
std::optional<TweaksMap> decode(std::string_view text);

} // namespace TweaksJson

} // namespace tessul
