/*
 * Puts a map in front of each of two library lookups; the one for names spares later calls a walk
 * through all the library's infos.
 */
#include "ui/studio/sounds/SampleCache.h"

#include "app/SampleLibrary.h"

namespace tessul {

std::shared_ptr<const std::vector<float>> SampleCache::samples(const std::string& id) {
    if (const auto it = samples_.find(id); it != samples_.end()) {
        return it->second;
    }
    auto found = library_.samples(id);
    if (found) {
        // The stored shared pointer also keeps the audio alive for as long as the cache lives.
        samples_.emplace(id, found);
    }
    return found;
}

std::optional<std::string> SampleCache::name(const std::string& id) {
    if (const auto it = names_.find(id); it != names_.end()) {
        return it->second;
    }
    for (const SampleInfo& info : library_.infos()) {
        if (info.id == id) {
            names_.emplace(id, info.name);
            return info.name;
        }
    }
    return std::nullopt;
}

} // namespace tessul
