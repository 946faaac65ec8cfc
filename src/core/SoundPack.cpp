/*
 * Turns folders of recordings into SoundPack values. For one folder, make reads and decodes the
 * manifest, lists the file names, sorts them into key classes and joins them back to the folder; a
 * missing piece at any step ends it with no pack. all runs make on each entry of a parent folder,
 * keeps what succeeds and puts the result in a fixed order. Errors travel as empty optionals.
 */
#include "core/SoundPack.h"

#include "core/BuiltInBoards.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace tessul {

namespace {

namespace fs = std::filesystem;

// The first non-empty piece between hyphens.
std::string_view classWord(std::string_view name) {
    // Leading and doubled hyphens are skipped: "--a-1.wav" gives "a". Without a hyphen the whole
    // name comes back, extension included, so "a.wav" gives "a.wav" and not "a".
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = name.find('-', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (end > start) {
            return name.substr(start, end - start);
        }
        start = end + 1;
    }
    return {};
}

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 4096> chunk{};
    // The last read is usually short and sets the fail bit, yet its bytes still count; gcount
    // keeps them, and the following read, with a count of 0, ends the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

std::optional<SoundPack::Manifest> decodeManifest(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next check.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        return std::nullopt;
    }
    SoundPack::Manifest m;
    // Each key points at the member it fills. All four must be present as strings, though an empty
    // string passes; other keys are ignored.
    const std::pair<const char*, std::string*> fields[] = {
        {"id", &m.id}, {"name", &m.name}, {"character", &m.character}, {"credit", &m.credit}};
    for (const auto& [key, field] : fields) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) {
            return std::nullopt;
        }
        *field = it->get<std::string>();
    }
    return m;
}

std::optional<std::vector<std::string>> listNames(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            return std::nullopt;
        }
        names.push_back(it->path().filename().string());
    }
    return names;
}

} // namespace

std::map<KeyClass, std::vector<std::string>> SoundPack::group(std::vector<std::string> names) {
    // Sorting once up front leaves each class list in ascending order, since names are appended in
    // turn. The order is by character, so "a-10.wav" comes before "a-2.wav".
    std::sort(names.begin(), names.end());
    std::map<KeyClass, std::vector<std::string>> out;
    for (auto& name : names) {
        if (!name.ends_with(".wav")) {
            continue;
        }
        if (auto cls = parse<KeyClass>(classWord(name))) {
            out[*cls].push_back(std::move(name));
        }
    }
    // Classes without recordings get their own copy of the regular list. With no regular list
    // nothing is filled in, and make then refuses the folder.
    auto regular = out.find(KeyClass::regular);
    if (regular != out.end()) {
        for (KeyClass cls : allCases<KeyClass>()) {
            if (!out.contains(cls)) {
                out[cls] = out[KeyClass::regular];
            }
        }
    }
    return out;
}

std::optional<SoundPack> SoundPack::make(const fs::path& folder) {
    auto text = readFile(folder / "pack.json");
    if (!text) {
        return std::nullopt;
    }
    auto manifest = decodeManifest(*text);
    if (!manifest) {
        return std::nullopt;
    }
    auto names = listNames(folder);
    if (!names) {
        return std::nullopt;
    }
    // Grouping works on a copy, because the full list is needed again for the releases below.
    auto grouped = group(*names);
    auto regular = grouped.find(KeyClass::regular);
    if (regular == grouped.end() || regular->second.empty()) {
        return std::nullopt;
    }
    SoundPack pack;
    pack.manifest = std::move(*manifest);
    pack.folder = folder;
    for (const auto& [cls, list] : grouped) {
        auto& paths = pack.files[cls];
        for (const auto& name : list) {
            paths.push_back(folder / name);
        }
    }
    // Release recordings are optional: a pack without them is still made, with an empty list. They
    // are picked from the unsorted listing and so need their own sort.
    std::vector<std::string> releases;
    for (const auto& name : *names) {
        if (name.starts_with("release-") && name.ends_with(".wav")) {
            releases.push_back(name);
        }
    }
    std::sort(releases.begin(), releases.end());
    for (const auto& name : releases) {
        pack.releaseFiles.push_back(folder / name);
    }
    return pack;
}

std::vector<SoundPack> SoundPack::all(const fs::path& folder) {
    std::vector<SoundPack> packs;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (!ec) {
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) {
                break;
            }
            if (auto pack = make(it->path())) {
                packs.push_back(std::move(*pack));
            }
        }
    }
    // Directory order is unspecified, so rank decides first and name second.
    std::stable_sort(packs.begin(), packs.end(), [](const SoundPack& a, const SoundPack& b) {
        std::size_t ra = BuiltInBoards::rank(a.id());
        std::size_t rb = BuiltInBoards::rank(b.id());
        if (ra != rb) {
            return ra < rb;
        }
        return a.name() < b.name();
    });
    return packs;
}

} // namespace tessul
