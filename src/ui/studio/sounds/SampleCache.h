// What the layer rows show of the sample library, looked up once per sample id: a
// library sample never changes under its id, so neither its name nor its audio has
// to be found again while the page lives. Ids the library does not hold are asked
// again each time, since a later import may bring them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessul {

class SampleLibrary;

class SampleCache {
public:
    explicit SampleCache(const SampleLibrary& library) : library_(library) {}

    // The samples of `id`; null for an id the library does not hold.
    std::shared_ptr<const std::vector<float>> samples(const std::string& id);
    // The name the library gives `id`; none for an id it does not hold.
    std::optional<std::string> name(const std::string& id);

private:
    const SampleLibrary& library_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> samples_;
    std::map<std::string, std::string> names_;
};

} // namespace tessul
