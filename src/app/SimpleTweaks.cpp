/*
 * Converts tweaks to and from JSON in two layers: encode() and decode() handle the whole map and
 * call write() and read() for each board's entry. Numbers are bounded on reading only; writing
 * passes them on as they are. One entry that read() refuses makes decode() refuse the whole map.
 */
#include "app/SimpleTweaks.h"

#include <algorithm>
#include <cmath>

namespace tessul::TweaksJson {

namespace {

// A hand-edited 80 would play every sound far outside anything the sliders reach.
double bounded(double value) {
    // std::clamp would pass NaN through, so finiteness is tested first: 80 becomes 1, NaN becomes
    // 0.
    return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
}

} // namespace

nlohmann::json write(const SimpleTweaks& tweaks) {
    nlohmann::json j = {{"deeper", tweaks.deeper}, {"crisper", tweaks.crisper}};
    if (tweaks.feel) {
        j["feel"] = std::string(caseName(*tweaks.feel));
    }
    return j;
}

std::optional<SimpleTweaks> read(const nlohmann::json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto deeper = json.find("deeper");
    const auto crisper = json.find("crisper");
    if (deeper == json.end() || crisper == json.end() || !deeper->is_number() ||
        !crisper->is_number()) {
        return std::nullopt;
    }
    SimpleTweaks t;
    t.deeper = bounded(deeper->get<double>());
    t.crisper = bounded(crisper->get<double>());
    // A null "feel" counts as missing, while another type or an unknown name fails the entry.
    if (const auto feel = json.find("feel"); feel != json.end() && !feel->is_null()) {
        if (!feel->is_string()) {
            return std::nullopt;
        }
        t.feel = parse<SwitchType>(feel->get<std::string>());
        if (!t.feel) {
            return std::nullopt;
        }
    }
    return t;
}

std::optional<std::string> encode(const TweaksMap& tweaks) {
    // Starting as an object makes an empty map encode as "{}"; a default json would give "null",
    // which decode() refuses.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [id, t] : tweaks) {
        j[id] = write(t);
    }
    try {
        return j.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // an id that is not UTF-8
    }
}

std::optional<TweaksMap> decode(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value, which fails the object test
    // below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        return std::nullopt;
    }
    TweaksMap out;
    for (const auto& [id, entry] : j.items()) {
        auto t = read(entry);
        if (!t) {
            return std::nullopt;
        }
        out.emplace(id, *t);
    }
    return out;
}

} // namespace tessul::TweaksJson
