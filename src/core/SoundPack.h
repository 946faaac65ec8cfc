// A sound pack: a read-only folder of keystroke recordings of one keyboard with its
// manifest "pack.json". Packs are the source of the factory boards and of the
// library's built-in samples. Only names are read here, never audio.
#pragma once

#include "core/KeyClass.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessul {

struct SoundPack {
    struct Manifest {
        std::string id; // also the id of the factory board made from the pack
        std::string name;
        std::string character;
        std::string credit;

        bool operator==(const Manifest&) const = default;
    };

    static constexpr std::string_view defaultID = "deep";

    Manifest manifest;
    std::filesystem::path folder;
    // Every class present, each in ascending name order; a class without recordings of
    // its own holds the regular ones.
    std::map<KeyClass, std::vector<std::filesystem::path>> files;
    std::vector<std::filesystem::path> releaseFiles; // ascending name order

    const std::string& id() const { return manifest.id; }
    const std::string& name() const { return manifest.name; }

    // The pack in this folder, or none on any fault of it.
    static std::optional<SoundPack> make(const std::filesystem::path& folder);

    // File names by class: ".wav" names whose first non-empty "-" piece is a class
    // name exactly, in ascending order, with missing classes filled from the regular
    // list.
    static std::map<KeyClass, std::vector<std::string>> group(std::vector<std::string> names);

    // Every pack directly inside the folder, "deep", "soft", "plastic", "metal",
    // "clicky", "spring" first, then the others, by name within each id. Never
    // fails: a folder that cannot be listed gives no packs.
    static std::vector<SoundPack> all(const std::filesystem::path& folder);

    bool operator==(const SoundPack&) const = default;
};

} // namespace tessul
