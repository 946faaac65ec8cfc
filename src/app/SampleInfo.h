// The description of one sample of the library: the name layers refer to it by, what
// the user sees, which part of a keystroke it holds and where it came from. User
// samples are listed as these records in the library's "index.json".
#pragma once

#include "core/LayerPart.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessul {

struct SampleInfo {
    std::string id;
    std::string name;
    LayerPart part = LayerPart::bottomOut;
    std::string source;
    bool builtIn = false;

    bool operator==(const SampleInfo&) const = default;
};

nlohmann::json toJson(const SampleInfo& info);
// All five keys are required; "part" must be a case name.
std::optional<SampleInfo> sampleInfoFromJson(const nlohmann::json& json);
// The text of an "index.json": a JSON array of entries. Absent when it is not JSON,
// not an array, or any entry fails.
std::optional<std::vector<SampleInfo>> sampleIndexFromText(std::string_view text);

} // namespace tessul
