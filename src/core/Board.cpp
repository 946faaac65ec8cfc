/*
 * Works out what a key plays by merging its own entry, its group's entry and the board's defaults.
 * resolveKey() does the merging and hands back a pointer into the board; resolve() copies that
 * result into a free-standing value. A release mode that is still inherited afterwards is settled
 * by releaseOn().
 */
#include "core/Board.h"

#include <algorithm>

namespace tessul {

namespace {

// Gives null both for an absent id and for one the board lacks, so callers fall back the same way
// in either case. With duplicate ids the first sound wins.
const SoundSpec* find(const std::vector<SoundSpec>& sounds, const std::optional<std::string>& id) {
    if (!id) {
        return nullptr;
    }
    auto it =
        std::find_if(sounds.begin(), sounds.end(), [&](const SoundSpec& s) { return s.id == *id; });
    return it == sounds.end() ? nullptr : &*it;
}

} // namespace

std::optional<SoundSpec> Board::sound(const std::optional<std::string>& soundID) const {
    if (const SoundSpec* s = find(sounds, soundID)) {
        return *s;
    }
    return std::nullopt;
}

std::optional<ResolvedKey> Board::resolveKey(std::int64_t keyCode) const {
    if (sounds.empty()) {
        return std::nullopt;
    }
    // Stands in for a group without an entry. It is static because `g` refers to it and no
    // Assignment should be built for each key.
    static const Assignment fresh;
    auto groupIt = groups.find(keyGroupOf(keyCode));
    const Assignment& g = groupIt == groups.end() ? fresh : groupIt->second;
    const Assignment* k = nullptr;
    if (!keys.empty()) {
        // Only the exact decimal text matches: "049" or "+49" is never key 49. Every
        // code of a layout is short enough for the string's own buffer.
        auto keyIt = keys.find(std::to_string(keyCode));
        k = keyIt == keys.end() ? nullptr : &keyIt->second;
    }

    const SoundSpec* chosen = k ? find(sounds, k->sound) : nullptr;
    if (!chosen) {
        chosen = find(sounds, g.sound);
    }
    if (!chosen) {
        chosen = &sounds.front();
    }

    ResolvedKey r;
    r.sound = chosen;
    // Gain and pitch add up, while a pan or release mode of the key replaces the group's: a group
    // at -3 dB with a key at +1 dB plays at -2 dB.
    r.gainDb = k ? g.gainDb + k->gainDb : g.gainDb;
    r.pitch = k ? g.pitch + k->pitch : g.pitch;
    r.pan = k && k->pan ? k->pan : g.pan;
    r.release = k && k->release != ReleaseMode::inherit ? k->release : g.release;
    return r;
}

std::optional<KeyResolution> Board::resolve(std::int64_t keyCode) const {
    const auto r = resolveKey(keyCode);
    if (!r) {
        return std::nullopt;
    }
    return KeyResolution{*r->sound,
                         Assignment{r->sound->id, r->gainDb, r->pitch, r->pan, r->release}};
}

bool Board::releaseOn(ReleaseMode release) const {
    switch (release) {
    case ReleaseMode::off:
        return false;
    case ReleaseMode::on:
        return true;
    case ReleaseMode::inherit:
        return releaseByDefault;
    }
    return releaseByDefault;
}

} // namespace tessul
