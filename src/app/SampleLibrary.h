// Every recording a layer may play, in memory and by name: the sound packs'
// recordings, the part samples derived from three of them, and the user's own
// samples, which persist in the "Samples" folder with an "index.json". It is the
// system's one SampleSource: render workers look samples up while the main thread
// may add one.
#pragma once

#include "app/SampleInfo.h"
#include "core/KeyClass.h"
#include "core/LayerPart.h"
#include "core/SampleSource.h"
#include "core/SoundPack.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace tessul {

// What the library takes of a sound pack: its id, name and credit, and its
// recordings by key class (a recording may be listed under several classes).
struct PackRecordings {
    std::string id;
    std::string name;
    std::string credit;
    std::map<KeyClass, std::vector<std::filesystem::path>> files;

    bool operator==(const PackRecordings&) const = default;
};

class FileWriter;

class SampleLibrary : public SampleSource {
public:
    // Loads every recording of the packs (the first pack wins an id), then the user
    // samples of AppFolders::folder("Samples"). With a writer, user sample files and the
    // index are written through it; without, at once.
    explicit SampleLibrary(const std::vector<PackRecordings>& packs = {},
                           FileWriter* writer = nullptr);
    // The same for the packs found at start-up.
    explicit SampleLibrary(const std::vector<SoundPack>& packs, FileWriter* writer = nullptr);
    SampleLibrary(const SampleLibrary&) = delete;
    SampleLibrary& operator=(const SampleLibrary&) = delete;

    // Any thread, several at once. Null for an unknown name, never an empty buffer.
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override;

    // Main thread: the descriptions in the order of addition, and those of the user's
    // samples.
    const std::vector<SampleInfo>& infos() const { return infos_; }
    std::vector<SampleInfo> userSamples() const;

    // What could not be read at start-up: whether the index was torn or foreign (it was
    // renamed to "index.json.bad"), and the names of the samples it lists whose files
    // are missing or are no audio.
    bool indexSetAside() const { return indexSetAside_; }
    const std::vector<std::string>& unreadable() const { return unreadable_; }

    // Main thread. Adds or replaces a user sample and writes its WAV file and the
    // index. Without an id it gets "user/" and 8 hexadecimal digits. An id of a pack
    // recording or part sample is refused: that sample stays, and its info is returned.
    SampleInfo addUser(std::vector<float> samples, const std::string& name, LayerPart part,
                       const std::optional<std::string>& id = std::nullopt);

    // The file a new user sample of this id would be written to (its own when it has
    // one), never one of `alsoTaken`'s names or a file already on disk; and samples
    // added with those files written already, the index written once after them all. A
    // board import writes all its files before it adds anything, so that it can fail as
    // a whole.
    std::filesystem::path fileForNewUser(const std::string& id,
                                         const std::set<std::string>& alsoTaken = {}) const;
    struct Written {
        SampleInfo info;
        std::vector<float> samples;
        std::filesystem::path file;
    };
    void addWritten(std::vector<Written> written);

    // The id of a pack's recording, "<pack id>/<file stem>"; the factory boards name
    // their recordings by it too.
    static std::string recordingId(const std::string& packId, const std::filesystem::path& file);

    // Any audio file as mono 48 kHz; absent on every failure.
    static std::optional<std::vector<float>> loadAudio(const std::filesystem::path& file);
    // A 16-bit mono 48 kHz WAV file, replaced atomically; empty, or why it failed.
    static std::error_code writeWAV(const std::vector<float>& samples,
                                    const std::filesystem::path& file);

private:
    void addBuiltIn(SampleInfo info, std::vector<float> samples);
    // The click, spring and rattle part samples, from the recordings they are made of.
    void addPartSamples();
    void loadUserSamples();
    std::string nameForNewUser(const std::string& id, const std::set<std::string>& alsoTaken) const;
    void put(const SampleInfo& info, std::shared_ptr<const std::vector<float>> samples,
             const std::string& file);
    void writeIndex() const;

    mutable std::mutex lock_; // guards store_, and infos_ while addUser changes it
    std::map<std::string, std::shared_ptr<const std::vector<float>>> store_;
    std::vector<SampleInfo> infos_;
    std::set<std::string> builtInIds_;
    std::map<std::string, std::string> userFiles_; // user sample id -> its file name
    std::filesystem::path userFolder_;
    FileWriter* writer_ = nullptr;
    // False when an index that could not be read stays in place: it must not be
    // overwritten with only what this run knows.
    bool indexWritable_ = true;
    bool indexSetAside_ = false;
    std::vector<std::string> unreadable_;
};

} // namespace tessul
