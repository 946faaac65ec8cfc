/*
 * Turns a pack description and its in-memory recordings into a folder on disk: the manifest first,
 * then the optional notes, then one WAV file per recording. Every step is checked, and the first
 * failure throws and leaves the files written so far in place.
 */
#include "PackWriter.h"

#include "Keystroke.h"
#include "Wav.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace tessul::packs {

std::string numberedName(const std::string& word, int number) {
    char digits[16];
    // Two digits keep name order equal to number order up to 99; "regular-100.wav" would sort
    // between 10 and 11.
    std::snprintf(digits, sizeof digits, "%02d", number);
    return word + "-" + digits + ".wav";
}

void writePack(const std::filesystem::path& packs, const PackInfo& info,
               const std::vector<Recording>& recordings, const std::string& notes) {
    namespace fs = std::filesystem;
    const fs::path folder = packs / info.id;
    // Clearing first keeps files of an earlier, larger pack from mixing with the new ones.
    fs::remove_all(folder);
    fs::create_directories(folder);

    const nlohmann::json manifest = {{"id", info.id},
                                     {"name", info.name},
                                     {"character", info.character},
                                     {"credit", info.credit}};
    std::ofstream json(folder / "pack.json", std::ios::binary);
    json << manifest.dump(2) << "\n";
    // Flushing here brings a write error to light; the stream's destructor would swallow it.
    if (!json.flush()) {
        throw std::runtime_error("cannot write " + (folder / "pack.json").string());
    }
    if (!notes.empty()) {
        std::ofstream text(folder / "sources.txt", std::ios::binary);
        text << notes;
        if (!text.flush()) {
            throw std::runtime_error("cannot write " + (folder / "sources.txt").string());
        }
    }
    for (const Recording& r : recordings) {
        if (!writeWav16(folder / r.fileName, r.samples, kRate)) {
            throw std::runtime_error("cannot write " + (folder / r.fileName).string());
        }
    }
}

} // namespace tessul::packs
