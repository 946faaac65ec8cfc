#include "app/SampleLibrary.h"

#include "app/AppFolders.h"
#include "app/AtomicFile.h"
#include "app/FileNames.h"
#include "app/FileWriter.h"
#include "app/platform/AudioFiles.h"
#include "core/PartSamples.h"
#include "core/UUID.h"

#include <algorithm>
#include <system_error>

namespace tessul {
namespace {

constexpr const char* indexName = "index.json";

std::vector<PackRecordings> recordingsOf(const std::vector<SoundPack>& packs) {
    std::vector<PackRecordings> out;
    for (const SoundPack& pack : packs) {
        out.push_back({pack.id(), pack.name(), pack.manifest.credit, pack.files});
    }
    return out;
}

} // namespace

SampleLibrary::SampleLibrary(const std::vector<SoundPack>& packs, FileWriter* writer)
    : SampleLibrary(recordingsOf(packs), writer) {}

SampleLibrary::SampleLibrary(const std::vector<PackRecordings>& packs, FileWriter* writer)
    : userFolder_(AppFolders::folder("Samples")), writer_(writer) {
    for (const PackRecordings& pack : packs) {
        for (const auto& [keyClass, files] : pack.files) {
            for (const std::filesystem::path& file : files) {
                const std::string id = recordingId(pack.id, file);
                if (store_.contains(id)) {
                    continue;
                }
                std::optional<std::vector<float>> samples = loadAudio(file);
                if (!samples) {
                    continue;
                }
                addBuiltIn({id, pack.name + " \u00b7 " + file.stem().string(), LayerPart::bottomOut,
                            pack.credit, true},
                           std::move(*samples));
            }
        }
    }
    addPartSamples();
    loadUserSamples();
}

void SampleLibrary::addPartSamples() {
    struct Part {
        const char* source;
        std::string_view id;
        const char* name;
        LayerPart part;
        // Derives the part's samples from those of the whole recording.
        std::vector<float> (*make)(const std::vector<float>&);
    };
    const Part parts[] = {
        {"clicky/regular-01", PartSamples::clickName, "Click (from Clicky)", LayerPart::click,
         &PartSamples::click},
        {"spring/regular-01", PartSamples::springName, "Spring ping (from Buckling Spring)",
         LayerPart::spring, &PartSamples::spring},
        {"metal/regular-01", PartSamples::rattleName, "Wire rattle (from Metallic)",
         LayerPart::rattle, &PartSamples::rattle},
    };
    for (const Part& p : parts) {
        const auto source = store_.find(p.source);
        // Without its source recording a part sample is left out, so a name in PartSamples need
        // not be present in the store.
        if (source == store_.end()) {
            continue;
        }
        addBuiltIn({std::string(p.id), p.name, p.part, "Built in", true}, p.make(*source->second));
    }
}

void SampleLibrary::addBuiltIn(SampleInfo info, std::vector<float> samples) {
    // The id is used twice before info is moved into the list, so the move has to come last.
    builtInIds_.insert(info.id);
    store_[info.id] = std::make_shared<const std::vector<float>>(std::move(samples));
    infos_.push_back(std::move(info));
}

void SampleLibrary::loadUserSamples() {
    const std::filesystem::path indexFile = userFolder_ / indexName;
    std::error_code error;
    if (!std::filesystem::exists(indexFile, error)) {
        return;
    }
    const std::optional<std::string> text = AtomicFile::read(indexFile);
    const std::optional<std::vector<SampleInfo>> entries =
        text ? sampleIndexFromText(*text) : std::nullopt;
    if (!entries) {
        // A torn or foreign index still names samples whose files are on disk: keep it
        // aside rather than let the next addition write over it.
        indexSetAside_ = true;
        indexWritable_ = AtomicFile::setAside(indexFile).has_value();
        return;
    }
    for (const SampleInfo& entry : *entries) {
        // A user sample never stands in for a pack recording or a part sample.
        if (builtInIds_.contains(entry.id)) {
            continue;
        }
        const std::vector<std::string> names = FileNames::stored(entry.id, ".wav");
        const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
            return std::filesystem::exists(userFolder_ / n, error);
        });
        const std::string file = found == names.end() ? names.front() : *found;
        std::optional<std::vector<float>> samples = loadAudio(userFolder_ / file);
        if (!samples) {
            unreadable_.push_back(entry.name);
            continue;
        }
        store_[entry.id] = std::make_shared<const std::vector<float>>(std::move(*samples));
        userFiles_[entry.id] = file;
        infos_.push_back(entry);
    }
}

std::shared_ptr<const std::vector<float>> SampleLibrary::samples(const std::string& name) const {
    // Held just for the look-up; the returned pointer keeps the buffer alive by itself.
    const std::lock_guard guard(lock_);
    const auto it = store_.find(name);
    return it == store_.end() ? nullptr : it->second;
}

std::vector<SampleInfo> SampleLibrary::userSamples() const {
    std::vector<SampleInfo> out;
    for (const SampleInfo& info : infos_) {
        if (!info.builtIn) {
            out.push_back(info);
        }
    }
    return out;
}

std::string SampleLibrary::nameForNewUser(const std::string& id,
                                          const std::set<std::string>& alsoTaken) const {
    if (const auto own = userFiles_.find(id); own != userFiles_.end()) {
        return own->second;
    }
    // A file on disk that no listed sample owns may still be the user's: one listed
    // only by an index set aside, say.
    return FileNames::forNew(id, ".wav", [&](const std::string& name) {
        std::error_code error;
        return alsoTaken.contains(name) ||
               std::any_of(userFiles_.begin(), userFiles_.end(),
                           [&](const auto& entry) { return entry.second == name; }) ||
               std::filesystem::exists(userFolder_ / name, error);
    });
}

std::filesystem::path SampleLibrary::fileForNewUser(const std::string& id,
                                                    const std::set<std::string>& alsoTaken) const {
    return userFolder_ / nameForNewUser(id, alsoTaken);
}

void SampleLibrary::put(const SampleInfo& info, std::shared_ptr<const std::vector<float>> samples,
                        const std::string& file) {
    const std::lock_guard guard(lock_);
    store_[info.id] = std::move(samples);
    std::erase_if(infos_, [&](const SampleInfo& i) { return i.id == info.id; });
    infos_.push_back(info);
    userFiles_[info.id] = file;
}

SampleInfo SampleLibrary::addUser(std::vector<float> samples, const std::string& name,
                                  LayerPart part, const std::optional<std::string>& id) {
    const std::string sampleId = id ? *id : "user/" + UUID::random().text().substr(0, 8);
    if (builtInIds_.contains(sampleId)) {
        for (const SampleInfo& info : infos_) {
            if (info.id == sampleId) {
                return info;
            }
        }
    }
    SampleInfo info{sampleId, name, part, "Yours", false};
    const std::string file = nameForNewUser(sampleId, {});
    auto buffer = std::make_shared<const std::vector<float>>(std::move(samples));
    put(info, buffer, file);
    if (writer_) {
        if (std::optional<std::string> bytes = AudioFiles::encodeWAV(*buffer)) {
            writer_->write(userFolder_ / file, std::move(*bytes), name);
        }
    } else {
        writeWAV(*buffer, userFolder_ / file);
    }
    writeIndex();
    return info;
}

void SampleLibrary::addWritten(std::vector<Written> written) {
    if (written.empty()) {
        return;
    }
    for (Written& w : written) {
        put(w.info, std::make_shared<const std::vector<float>>(std::move(w.samples)),
            w.file.filename().string());
    }
    // Once for the lot: an import of many recordings would dump the whole index for each.
    writeIndex();
}

void SampleLibrary::writeIndex() const {
    if (!indexWritable_) {
        return;
    }
    nlohmann::json index = nlohmann::json::array();
    for (const SampleInfo& info : userSamples()) {
        index.push_back(toJson(info));
    }
    try {
        std::string text = index.dump();
        if (writer_) {
            writer_->write(userFolder_ / indexName, std::move(text));
        } else {
            AtomicFile::write(userFolder_ / indexName, text);
        }
    } catch (const nlohmann::json::exception&) {
        // Text that is not UTF-8 cannot be written as JSON; the index keeps its last form.
    }
}

std::string SampleLibrary::recordingId(const std::string& packId,
                                       const std::filesystem::path& file) {
    // The file "regular-01.wav" of pack "clicky" becomes "clicky/regular-01", the form
    // addPartSamples looks for. The extension is dropped, so files that differ only in it share an
    // id.
    return packId + "/" + file.stem().string();
}

std::optional<std::vector<float>> SampleLibrary::loadAudio(const std::filesystem::path& file) {
    return AudioFiles::read(file);
}

std::error_code SampleLibrary::writeWAV(const std::vector<float>& samples,
                                        const std::filesystem::path& file) {
    const std::optional<std::string> bytes = AudioFiles::encodeWAV(samples);
    if (!bytes) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return AtomicFile::write(file, *bytes);
}

} // namespace tessul
