/*
 * Converts sample descriptions to and from JSON. Reading is strict: a missing key or wrong type
 * rejects the entry, and one rejected entry rejects the whole index, so callers never get a
 * partial list.
 */
#include "app/SampleInfo.h"

namespace tessul {

nlohmann::json toJson(const SampleInfo& info) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    return {{"id", info.id},
            {"name", info.name},
            {"part", std::string(caseName(info.part))},
            {"source", info.source},
            {"builtIn", info.builtIn}};
}

std::optional<SampleInfo> sampleInfoFromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto& object = json.get_ref<const nlohmann::json::object_t&>();
    // Null means the key is absent, which keeps a missing member apart from one of the wrong type.
    // Keys not asked for are ignored.
    const auto member = [&](const char* key) -> const nlohmann::json* {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &it->second;
    };
    const auto text = [&](const char* key) -> std::optional<std::string> {
        const nlohmann::json* value = member(key);
        if (value == nullptr || !value->is_string()) {
            return std::nullopt;
        }
        return value->get<std::string>();
    };
    const std::optional<std::string> id = text("id");
    const std::optional<std::string> name = text("name");
    const std::optional<std::string> part = text("part");
    const std::optional<std::string> source = text("source");
    const nlohmann::json* builtIn = member("builtIn");
    // The flag must be a real JSON boolean; 0 or 1 is refused.
    if (!id || !name || !part || !source || builtIn == nullptr || !builtIn->is_boolean()) {
        return std::nullopt;
    }
    const std::optional<LayerPart> layerPart = parse<LayerPart>(*part);
    if (!layerPart) {
        return std::nullopt;
    }
    return SampleInfo{*id, *name, *layerPart, *source, builtIn->get<bool>()};
}

std::optional<std::vector<SampleInfo>> sampleIndexFromText(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, which fails the array
    // test below. The text "[]" passes and gives an empty list.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<SampleInfo> out;
    for (const auto& entry : json) {
        std::optional<SampleInfo> info = sampleInfoFromJson(entry);
        if (!info) {
            return std::nullopt;
        }
        out.push_back(std::move(*info));
    }
    return out;
}

} // namespace tessul
