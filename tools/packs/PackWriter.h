// Writes one sound pack folder: its "pack.json" manifest and its recordings, named
// by key class ("regular-01.wav", "space-01.wav", "release-01.wav" ...).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tessul::packs {

struct PackInfo {
    std::string id;
    std::string name;
    std::string character;
    std::string credit;

    bool operator==(const PackInfo&) const = default;
};

struct Recording {
    std::string fileName; // with its ".wav" ending
    std::vector<float> samples;

    bool operator==(const Recording&) const = default;
};

// Replaces the folder `packs / info.id` with a fresh pack; `notes` (when not empty)
// goes to "sources.txt" beside the recordings. Throws std::runtime_error on failure.
void writePack(const std::filesystem::path& packs, const PackInfo& info,
               const std::vector<Recording>& recordings, const std::string& notes = {});

// "regular", 1 -> "regular-01.wav".
std::string numberedName(const std::string& word, int number);

} // namespace tessul::packs
