// What the Studio's key map has selected: a key group, a set of keys, the keys that
// play one sound, every key, or the stabilised keys.
#pragma once

#include "core/KeyGroup.h"

#include <cstdint>
#include <set>
#include <string>
#include <variant>

namespace tessul {

struct KeySelection {
    struct Sound {
        std::string id;
        bool operator==(const Sound&) const = default;
    };
    struct All {
        bool operator==(const All&) const = default;
    };
    struct Stabilisers {
        bool operator==(const Stabilisers&) const = default;
    };
    using Keys = std::set<std::int64_t>;

    std::variant<KeyGroup, Keys, Sound, All, Stabilisers> value = KeyGroup::alphas;

    static KeySelection group(KeyGroup g) { return {g}; }
    static KeySelection keys(Keys codes) { return {std::move(codes)}; }
    static KeySelection sound(std::string id) { return {Sound{std::move(id)}}; }
    static KeySelection all() { return {All{}}; }
    static KeySelection stabilisers() { return {Stabilisers{}}; }

    // The group of a group selection, else null.
    const KeyGroup* asGroup() const { return std::get_if<KeyGroup>(&value); }

    bool operator==(const KeySelection&) const = default;
};

} // namespace tessul
