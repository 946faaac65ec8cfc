#include "app/FileNames.h"

#include <cstdint>
#include <cstdio>

namespace tessul::FileNames {
namespace {

constexpr std::size_t maxStem = 200;

// A NUL goes the way of "/": no file name can hold one, and the system would cut the
// name there, so that the id "x.json" followed by a NUL would write over "x.json". A
// leading dot goes the same way, or the ids ".", ".." and "../x" would make files that
// the user's file manager hides. Older versions kept that dot (`dotted`).
std::string stem(std::string_view id, bool dotted = false) {
    std::string out(id);
    for (char& c : out) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    if (!dotted && !out.empty() && out.front() == '.') {
        out.front() = '_';
    }
    return out;
}

// FNV-1a: stable across runs and builds, which the lookup of a hashed file needs.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace

std::string plain(std::string_view id, std::string_view extension) {
    return stem(id) + std::string(extension);
}

namespace {

std::string hashedStem(std::string_view id, std::string_view extension, bool dotted) {
    std::string s = stem(id, dotted);
    if (s.size() > maxStem) {
        std::size_t cut = maxStem;
        // Never split a UTF-8 sequence: back up over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0u) == 0x80u) {
            --cut;
        }
        s.resize(cut);
    }
    char suffix[18];
    std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(fnv1a(id)));
    return s + suffix + std::string(extension);
}

} // namespace

std::string hashed(std::string_view id, std::string_view extension) {
    return hashedStem(id, extension, false);
}

std::vector<std::string> stored(std::string_view id, std::string_view extension) {
    std::vector<std::string> out = {hashed(id, extension)};
    if (plainUsable(id)) {
        out.push_back(plain(id, extension));
    }
    if (!id.empty() && id.front() == '.') {
        out.push_back(hashedStem(id, extension, true));
        if (plainUsable(id)) {
            out.push_back(stem(id, true) + std::string(extension));
        }
    }
    return out;
}

bool plainUsable(std::string_view id) {
    return !id.empty() && id.size() <= maxStem;
}

std::string forNew(std::string_view id, std::string_view extension,
                   const std::function<bool(const std::string&)>& taken) {
    if (plainUsable(id)) {
        std::string name = plain(id, extension);
        if (!taken(name)) {
            return name;
        }
    }
    return hashed(id, extension);
}

} // namespace tessul::FileNames
