// The factory sound packs as the build writes them: their folders and manifests,
// the measured properties of every recording, how the packs compare with each
// other and with real keystrokes, and the pack maker's repeatability and its
// reports.
#include "app/SampleLibrary.h"
#include "core/BuiltInBoards.h"
#include "core/KeyClass.h"
#include "core/Renderer.h"
#include "core/SoundPack.h"
#include "packs/Measure.h"
#include "packs/Wav.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tessul::packs;

namespace {

// Set when the tests are compiled. The tests read the packs here, and what they ask the pack maker
// to write goes to temporary folders.
const fs::path kPacks = TESSUL_PACKS_DIR;
// The packs that must carry the synthesised credit and a space bar lower than their regular keys;
// "spring" is made from recordings and is held to neither.
const std::vector<std::string> kSynthesised = {"deep", "soft", "plastic", "metal", "clicky"};
// The order matters: the ids from the pack reader and the factory boards are compared with this
// list position by position.
const std::vector<std::string> kAll = {"deep", "soft", "plastic", "metal", "clicky", "spring"};
// The press classes, spelt as in the file names. "release" is left out on purpose, so that loops
// over this list count presses only.
const std::vector<std::string> kClasses = {"regular", "space", "enter", "backspace", "modifier"};

// One .wav file of a pack. If it cannot be read, `audio` and `m` keep their defaults, and the
// tests see a take without samples.
struct Take {
    std::string file;
    std::string word; // class word, or "release"
    Audio audio;
    Measurement m;
};

// A pack as found on disk, read without the program's own pack reader, so that the two can be
// checked against each other.
struct Pack {
    nlohmann::json manifest;
    std::vector<Take> takes; // name order
    std::string notes;

    // The takes of one class, in name order. The pointers lead into `takes`, so they hold only
    // while this Pack stays in place and unchanged; those in the cache of pack() do.
    std::vector<const Take*> of(const std::string& word) const {
        std::vector<const Take*> out;
        for (const Take& t : takes) {
            if (t.word == word) {
                out.push_back(&t);
            }
        }
        return out;
    }
    // The plain average of one measured property, picked by member pointer, over the takes of a
    // class; 0 when the class has none.
    double mean(const std::string& word, double Measurement::*field) const {
        const auto list = of(word);
        double sum = 0;
        for (const Take* t : list) {
            sum += t->m.*field;
        }
        return list.empty() ? 0 : sum / static_cast<double>(list.size());
    }
    // Over every press recording: the property of the pack as a whole.
    double meanOfPresses(double Measurement::*field) const {
        // Each recording weighs the same, not each class: with 12 regular takes and 4 others, the
        // regular ones make up three quarters of the result.
        double sum = 0;
        int n = 0;
        for (const Take& t : takes) {
            if (t.word != "release") {
                sum += t.m.*field;
                ++n;
            }
        }
        return n == 0 ? 0 : sum / n;
    }
};

// Opening at the end makes tellg() give the size. A file that cannot be opened gives -1, which is
// raised to 0, so the result is an empty string. Binary mode keeps every byte for the comparisons
// between runs.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

// Loads and measures a pack on its first use and keeps it for the rest of the run. A std::map
// never moves its elements, so the returned reference, and pointers from of(), stay valid when
// other packs are added later.
const Pack& pack(const std::string& id) {
    static std::map<std::string, Pack> cache;
    if (const auto it = cache.find(id); it != cache.end()) {
        return it->second;
    }
    Pack p;
    const fs::path folder = kPacks / id;
    // With exceptions off, a missing or malformed manifest becomes a discarded value. That is not
    // an object, so the manifest test fails on it by name instead of the load throwing.
    p.manifest = nlohmann::json::parse(readText(folder / "pack.json"), nullptr, false);
    if (fs::exists(folder / "sources.txt")) {
        p.notes = readText(folder / "sources.txt");
    }
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().extension() == ".wav") {
                files.push_back(e.path());
            }
        }
    }
    // A directory is listed in no particular order; sorting makes the takes follow their numbers.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        Take t;
        t.file = f.filename().string();
        // The text before the first dash: "regular-01.wav" gives "regular". Without a dash the
        // whole file name becomes the word, which matches no class and so fails the manifest test.
        t.word = t.file.substr(0, t.file.find('-'));
        // An unreadable file still becomes a take, with no samples, so that a test reports it
        // rather than the pack looking one recording smaller.
        if (const auto a = readAudio(f)) {
            t.audio = *a;
            t.m = measure(a->samples, a->rate);
        }
        p.takes.push_back(std::move(t));
    }
    return cache.emplace(id, std::move(p)).first->second;
}

// Runs a program to its end, its standard output going to `output` when given.
int run(const std::vector<std::string>& args, const fs::path& output = {}) {
    // The pointers lead into the strings of `args`, which outlive the call. No shell is involved,
    // so paths with spaces need no quoting.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!output.empty()) {
            // The file is opened in the child, so the test's own standard output is left as it
            // was.
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
                // The child must leave by _exit: a normal exit would run the test program's exit
                // handlers and flush its copied output buffers a second time. 126 and 127 follow
                // the shell's custom for a command that could not be run or found.
                _exit(126);
            }
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A failed fork, a failed wait or death by a signal gives -1, which no exit status (0 to 255)
    // can be mistaken for.
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Walks the entries of PATH. For "/bin:/usr/bin" (13 characters) it tries 0 to 4, then 5 to 13,
// and stops when start is 14. An empty entry leaves the bare program name, which is looked up in
// the current folder.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        // For the last entry find() gives npos, which min() turns into the end of the string.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((fs::path(dirs.substr(start, end - start)) / program).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

TEST(SoundPacks, EachPackHasAManifestAndTheRecordingsItsBoardPlays) {
    for (const std::string& id : kAll) {
        SCOPED_TRACE(id);
        const Pack& p = pack(id);
        // The lookups below need an object, so a bad manifest ends the test here.
        ASSERT_TRUE(p.manifest.is_object());
        for (const char* key : {"id", "name", "character", "credit"}) {
            // contains() has to come first: on a const manifest, operator[] may not be used with a
            // missing key.
            ASSERT_TRUE(p.manifest.contains(key) && p.manifest[key].is_string()) << key;
            EXPECT_FALSE(p.manifest[key].get<std::string>().empty()) << key;
        }
        EXPECT_EQ(p.manifest["id"], id);
        // A recorded keyboard has one space bar, one Enter and one Backspace, so "spring" cannot
        // offer four of each.
        const size_t least = id == "spring" ? 1 : 4;
        // Twelve, because the "keys" sound of a factory board has twelve variations.
        EXPECT_GE(p.of("regular").size(), 12u);
        for (const std::string& word : kClasses) {
            EXPECT_GE(p.of(word).size(), least) << word;
        }
        for (const Take& t : p.takes) {
            EXPECT_TRUE(t.word == "release" || std::count(kClasses.begin(), kClasses.end(), t.word))
                << t.file;
        }
    }
    // The part samples are cut from these three.
    for (const char* id : {"clicky", "spring", "metal"}) {
        EXPECT_TRUE(fs::exists(kPacks / id / "regular-01.wav")) << id;
    }
}

TEST(SoundPacks, EveryRecordingDecodesThroughTheAudioReader) {
    for (const std::string& id : kAll) {
        for (const Take& t : pack(id).takes) {
            SCOPED_TRACE(id + "/" + t.file);
            const auto decoded = tessul::SampleLibrary::loadAudio(kPacks / id / t.file);
            ASSERT_TRUE(decoded.has_value());
            // Equal lengths are required before the loop below indexes both buffers with one
            // counter.
            ASSERT_EQ(decoded->size(), t.audio.samples.size());
            double worst = 0;
            for (size_t i = 0; i < decoded->size(); ++i) {
                worst = std::max(worst, std::abs(static_cast<double>((*decoded)[i]) -
                                                 static_cast<double>(t.audio.samples[i])));
            }
            // One step of a 16-bit sample, about 0.00003: the two readers may round differently
            // but not disagree by more.
            EXPECT_LE(worst, 1.0 / 32768.0);
        }
    }
}

namespace {

// What the sample library and the factory boards take of the packs the reader finds.
std::vector<tessul::PackRecordings> recordingsOf(const std::vector<tessul::SoundPack>& packs) {
    // Only the press files are handed on, not `releaseFiles`; the count of the library's entries
    // below relies on that.
    std::vector<tessul::PackRecordings> out;
    for (const tessul::SoundPack& p : packs) {
        out.push_back({p.id(), p.name(), p.manifest.credit, p.files});
    }
    return out;
}

// Names each sample as pack id, slash, file name without extension: regular-01.wav of "deep"
// becomes "deep/regular-01". The boards refer to their samples by these names, and the library has
// to know the same ones for a sound to render.
std::vector<tessul::BuiltInBoards::PackDescription>
descriptionsOf(const std::vector<tessul::SoundPack>& packs) {
    std::vector<tessul::BuiltInBoards::PackDescription> out;
    for (const tessul::SoundPack& p : packs) {
        tessul::BuiltInBoards::PackDescription d{p.id(), p.manifest.credit, {}};
        for (const auto& [keyClass, files] : p.files) {
            for (const fs::path& f : files) {
                d.files[keyClass].push_back(p.id() + "/" + f.stem().string());
            }
        }
        out.push_back(d);
    }
    return out;
}

} // namespace

TEST(SoundPacks, LoadThroughThePackReaderAndGiveTheSixFactoryBoards) {
    const auto packs = tessul::SoundPack::all(kPacks);
    std::vector<std::string> ids;
    for (const auto& p : packs) {
        ids.push_back(p.id());
        // at() throws when the reader found no regular files, which fails the test too.
        EXPECT_EQ(p.files.at(tessul::KeyClass::regular).size(), pack(p.id()).of("regular").size());
        EXPECT_EQ(p.releaseFiles.size(), pack(p.id()).of("release").size());
    }
    // Compares the order as well as the ids.
    EXPECT_EQ(ids, kAll);

    const auto boards = tessul::BuiltInBoards::make(descriptionsOf(packs));
    // Guards kAll[i] in the loop below.
    ASSERT_EQ(boards.size(), kAll.size());
    for (size_t i = 0; i < boards.size(); ++i) {
        const tessul::Board& board = boards[i];
        SCOPED_TRACE(board.id);
        EXPECT_EQ(board.id, kAll[i]);
        EXPECT_EQ(board.credits, std::vector<std::string>{pack(board.id).manifest["credit"]});
        const auto keys = board.sound("keys");
        ASSERT_TRUE(keys.has_value());
        ASSERT_FALSE(keys->press.layers.empty());
        // The first layer has to start with the pack's first regular file, so the order of the
        // files must survive both the reader and descriptionsOf().
        EXPECT_EQ(keys->press.layers[0].samples.front(), board.id + "/regular-01");
        EXPECT_EQ(keys->variations, 12);
    }
}

TEST(SoundPacks, FillTheSampleLibraryAndEveryFactorySoundRenders) {
    // Declared first, so that the data and home folders already point at a temporary place when
    // the packs and the library are loaded, and do so until both are gone.
    tessul::test::TempHome home;
    const auto packs = tessul::SoundPack::all(kPacks);
    const tessul::SampleLibrary library(recordingsOf(packs));
    size_t presses = 0;
    for (const std::string& id : kAll) {
        // Releases are taken off because recordingsOf() does not pass them on.
        presses += pack(id).takes.size() - pack(id).of("release").size();
    }
    EXPECT_EQ(library.infos().size(), presses + 3); // and the click, spring and rattle parts
    for (const char* name : {"part/click", "part/spring", "part/rattle"}) {
        const auto buffer = library.samples(name);
        ASSERT_NE(buffer, nullptr) << name;
        EXPECT_FALSE(buffer->empty()) << name;
    }

    for (const tessul::Board& board : tessul::BuiltInBoards::make(descriptionsOf(packs))) {
        for (const tessul::SoundSpec& sound : board.sounds) {
            // The third argument is true for the sound called "space" alone.
            const tessul::RenderJob job(sound, board, sound.id == "space", false);
            const auto stroke =
                tessul::Renderer::render(job, tessul::Velocity::medium, 0, library, 1);
            EXPECT_FALSE(stroke.empty()) << board.id << " " << sound.id;
        }
    }
}

TEST(SoundPacks, CreditsNameWhoMadeThem) {
    for (const std::string& id : kSynthesised) {
        EXPECT_EQ(pack(id).manifest["credit"], "Synthesised by Tessul") << id;
    }
    // Only the name and the licence are looked for, so the wording around them may change.
    const std::string credit = pack("spring").manifest["credit"];
    EXPECT_NE(credit.find("Ico Doornekampt"), std::string::npos) << credit;
    EXPECT_NE(credit.find("GPL-2+"), std::string::npos) << credit;
    EXPECT_EQ(pack("spring").manifest["name"], "Buckling Spring");
}

TEST(SpringPack, HoldsEveryDistinctModelMRecordingClassedByScanCode) {
    const fs::path source = TESSUL_MODEL_M_DIR;
    // Sets of whole sample buffers: two files with identical audio count once, which is how the
    // distinct recordings are found without relying on the pack maker's own choice.
    std::set<std::vector<float>> presses, releases;
    for (const auto& e : fs::directory_iterator(source)) {
        const std::string name = e.path().filename().string();
        // Source names look like "1e-0.wav", eight characters: two for the scan code, a dash, 0
        // for a press or another digit for a release. Checking the length first keeps name[3] in
        // range and passes over other files.
        if (const auto a = readAudio(e.path()); a && name.size() == 8) {
            (name[3] == '0' ? presses : releases).insert(a->samples);
        }
    }
    const Pack& p = pack("spring");
    size_t pressCount = 0;
    for (const std::string& word : kClasses) {
        pressCount += p.of(word).size();
    }
    // Equal totals mean that no distinct press was dropped and no copy was kept under a second
    // class.
    EXPECT_EQ(pressCount, presses.size());
    EXPECT_EQ(p.of("release").size(), releases.size());
    EXPECT_EQ(p.of("space").size(), 1u);
    EXPECT_EQ(p.of("enter").size(), 1u);
    EXPECT_EQ(p.of("backspace").size(), 1u);
    // 5b and 7d are copies of 64, a modifier: the one recording stays a modifier.
    EXPECT_EQ(p.of("modifier").size(), 7u);
    // A copy that is left out must still be accounted for in the notes.
    EXPECT_NE(p.notes.find("5b-0.wav: left out"), std::string::npos);

    // The factory board plays the first twelve regular files: letters only.
    const std::set<std::string> letters = {"10", "11", "12", "13", "14", "15", "16", "17", "18",
                                           "19", "1e", "1f", "20", "21", "22", "23", "24", "25",
                                           "26", "2c", "2d", "2e", "2f", "30", "31", "32"};
    for (int i = 1; i <= 12; ++i) {
        // Builds the start of a line of the notes. In "regular-01.wav <- 12-0.wav" the two
        // characters after the arrow, "12", are the scan code looked up among the letters.
        char line[40];
        std::snprintf(line, sizeof line, "regular-%02d.wav <- ", i);
        const size_t at = p.notes.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_TRUE(letters.count(p.notes.substr(at + std::string(line).size(), 2))) << line;
    }
    // Fixes two entries outright, so that a change in the numbering of regular files or the naming
    // of releases shows.
    EXPECT_NE(p.notes.find("regular-01.wav <- 12-0.wav"), std::string::npos);
    EXPECT_NE(p.notes.find("release-1e.wav <- 1e-1.wav"), std::string::npos);
}

// The parameter is a pack id; each test of this suite runs once for each pack in kAll.
class PackRecordings : public testing::TestWithParam<std::string> {};

TEST_P(PackRecordings, AreCleanLevelledAndDieAwayInTime) {
    const Pack& p = pack(GetParam());
    ASSERT_FALSE(p.takes.empty());
    for (const Take& t : p.takes) {
        SCOPED_TRACE(t.file);
        // Also catches files that pack() could not read, before their default measurements are
        // judged.
        ASSERT_FALSE(t.audio.samples.empty());
        EXPECT_EQ(t.audio.rate, 48000);
        EXPECT_EQ(t.audio.channels, 1);
        EXPECT_EQ(t.audio.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // The peak must lie between -6 and -1 dB, amplitude ratios of about 0.50 and 0.89: loud
        // enough to match the other packs, with some room left at the top.
        EXPECT_GE(t.m.peakDb, -6.0);
        EXPECT_LE(t.m.peakDb, -1.0);
        EXPECT_EQ(t.m.clippedRuns, 0);
        EXPECT_LT(std::abs(t.m.dcOffset), 0.005);
        EXPECT_LT(t.m.onsetMs, 10.0);
        EXPECT_LT(t.m.decay60Ms, 600.0);
    }
}

TEST_P(PackRecordings, RecordingsOfOneClassDiffer) {
    const Pack& p = pack(GetParam());
    for (const char* word : {"regular", "space", "enter", "backspace", "modifier", "release"}) {
        const auto list = p.of(word);
        // Compares each pair once: 12 recordings make 66 pairs. A class with a single recording
        // has none and passes.
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                EXPECT_LT(similarity(list[i]->audio.samples, list[j]->audio.samples, 48000), 0.9)
                    << list[i]->file << " and " << list[j]->file;
            }
        }
    }
}

// The pack id becomes the end of the test's name. GoogleTest wants such names unique and made of
// letters and digits, which a new id has to respect.
INSTANTIATE_TEST_SUITE_P(Factory, PackRecordings, testing::ValuesIn(kAll),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(SoundPacksCompared, SynthesisedPressesAreNoiseLikeAndSpentSoonAsRealKeystrokes) {
    // Collisions of plastic and metal, not bells: past the attack the spectrum reads
    // as coloured noise, and nearly all the energy arrives within tens of
    // milliseconds. Metal may ring on for longer, as a plate does.
    const std::map<std::string, double> spentWithinMs = {
        {"deep", 60}, {"soft", 60}, {"plastic", 60}, {"metal", 200}, {"clicky", 60}};
    for (const auto& [id, limit] : spentWithinMs) {
        SCOPED_TRACE(id);
        std::vector<Measurement> regular;
        for (const Take* t : pack(id).of("regular")) {
            regular.push_back(t->m);
        }
        // Noisiness is judged by the median of the regular keys, but the energy limit below holds
        // for every single take, releases included.
        EXPECT_GE(medianFeatures(regular).flatness, 0.02);
        for (const Take& t : pack(id).takes) {
            EXPECT_LE(t.m.energy99Ms, limit) << t.file;
        }
    }
}

TEST(SoundPacksCompared, DeepIsDarkerThanClickyAndPlastic) {
    // The spectral centroid stands for darkness: the lower it is, the more of the sound lies in
    // the low frequencies.
    const double deep = pack("deep").mean("regular", &Measurement::centroidHz);
    EXPECT_LT(deep, pack("clicky").mean("regular", &Measurement::centroidHz));
    EXPECT_LT(deep, pack("plastic").mean("regular", &Measurement::centroidHz));
}

TEST(SoundPacksCompared, MetalRingsLongestAndSoftDiesSoonest) {
    const double metal = pack("metal").meanOfPresses(&Measurement::ring40Ms);
    const double soft = pack("soft").meanOfPresses(&Measurement::ring40Ms);
    const double softTail = pack("soft").meanOfPresses(&Measurement::decay60Ms);
    // A pack is not compared with itself, since the strict comparisons could not hold. "soft" has
    // to win on two measures, the ring and the full decay.
    for (const std::string& id : kAll) {
        SCOPED_TRACE(id);
        if (id != "metal") {
            EXPECT_GT(metal, pack(id).meanOfPresses(&Measurement::ring40Ms));
        }
        if (id != "soft") {
            EXPECT_LT(soft, pack(id).meanOfPresses(&Measurement::ring40Ms));
            EXPECT_LT(softTail, pack(id).meanOfPresses(&Measurement::decay60Ms));
        }
    }
}

TEST(SoundPacksCompared, SoftHasTheLeastEnergyAbove4kHz) {
    const double soft = pack("soft").meanOfPresses(&Measurement::above4kHz);
    for (const std::string& id : kAll) {
        if (id != "soft") {
            EXPECT_LT(soft, pack(id).meanOfPresses(&Measurement::above4kHz)) << id;
        }
    }
}

TEST(SoundPacksCompared, SynthesisedSpaceBarsSitLowerThanRegularKeys) {
    // The recorded "spring" pack is not held to this.
    for (const std::string& id : kSynthesised) {
        EXPECT_LT(pack(id).mean("space", &Measurement::centroidHz),
                  pack(id).mean("regular", &Measurement::centroidHz))
            << id;
    }
}

TEST(PackMaker, WritesTheSameBytesOnEveryRun) {
    tessul::test::TempFolder out;
    // Generates all packs afresh from the same recordings; without exit status 0 there is nothing
    // to compare.
    ASSERT_EQ(run({TESSUL_PACKS_TOOL, "generate", "--out", out.path().string(), "--model-m",
                   TESSUL_MODEL_M_DIR}),
              0);
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(kPacks)) {
        if (!e.is_regular_file()) {
            continue;
        }
        // The same place under the new folder: deep/pack.json of the built packs is matched with
        // deep/pack.json of this run.
        const fs::path again = out.path() / fs::relative(e.path(), kPacks);
        ASSERT_TRUE(fs::exists(again)) << again;
        EXPECT_EQ(readText(e.path()), readText(again)) << e.path();
        ++compared;
    }
    // The loop above finds files that are missing or differ; this count finds extra ones that the
    // build's folder does not have.
    size_t written = 0;
    for (const auto& e : fs::recursive_directory_iterator(out.path())) {
        written += e.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(written, compared);
    // Without this, two empty folders would pass as equal.
    EXPECT_GT(compared, 100u);
}

TEST(PackMaker, ReportsFlatnessAndEnergyTimesAndComparesTwoPacks) {
    tessul::test::TempFolder out;
    const fs::path measured = out.path() / "measure.txt", compared = out.path() / "compare.txt";
    ASSERT_EQ(run({TESSUL_PACKS_TOOL, "measure", (kPacks / "soft").string()}, measured), 0);
    ASSERT_EQ(run({TESSUL_PACKS_TOOL, "compare", (kPacks / "spring").string(),
                   (kPacks / "soft").string()},
                  compared),
              0);
    const std::string table = readText(measured);
    EXPECT_NE(table.find("flat"), std::string::npos) << table;
    EXPECT_NE(table.find("e99"), std::string::npos) << table;

    // The regular rows of the comparison hold both packs' medians, in that order.
    const auto medians = [](const std::string& id) {
        // The same measurements and medians, worked out in this process, to set against what the
        // tool prints.
        std::vector<Measurement> ms;
        for (const Take* t : pack(id).of("regular")) {
            ms.push_back(t->m);
        }
        return medianFeatures(ms);
    };
    const Features spring = medians("spring"), soft = medians("soft");
    const std::string text = readText(compared);
    // The rows are searched for from the first "regular" on, so a match in anything printed before
    // it does not count.
    const size_t regular = text.find("regular");
    ASSERT_NE(regular, std::string::npos) << text;
    char row[128];
    // Must match the tool's row character for character: the label padded to 14, then two numbers
    // right-aligned in 10 with four decimals. A median of 0.049 reads "0.0490" after four spaces.
    // Swapped packs would fail, as the first number is the spring pack's.
    std::snprintf(row, sizeof row, "%-14s %10.4f %10.4f", "flatness", spring.flatness,
                  soft.flatness);
    EXPECT_NE(text.find(row, regular), std::string::npos) << row << "\n" << text;
    // The % sign in the label is safe from snprintf because it comes in as an argument, not in the
    // format.
    std::snprintf(row, sizeof row, "%-14s %10.1f %10.1f", "99% energy ms", spring.energy99Ms,
                  soft.energy99Ms);
    EXPECT_NE(text.find(row, regular), std::string::npos) << row << "\n" << text;
    EXPECT_NE(text.find("ping Hz", regular), std::string::npos) << text;
}

TEST(PackMaker, DrawsASpectrogramOfAPack) {
    if (!onPath("sox")) {
        // On a build machine with CI=true a missing sox is a failure, so that the test cannot go
        // unrun there unnoticed; elsewhere it is skipped.
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") {
            FAIL() << "sox is missing";
        }
        GTEST_SKIP() << "sox is not installed; the spectrogram option needs it";
    }
    tessul::test::TempFolder out;
    const fs::path png = out.path() / "clicky.png";
    ASSERT_EQ(run({TESSUL_PACKS_TOOL, "spectrogram", (kPacks / "clicky").string(), png.string()}),
              0);
    const std::string bytes = readText(png);
    ASSERT_GT(bytes.size(), 1000u);
    // The eight bytes that open every PNG file.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // No sound file may be left beside the picture.
    EXPECT_FALSE(fs::exists(out.path() / "clicky.png.wav"));
}

TEST(PackMaker, MeasuresPackFoldersAndRefusesAPackNameAlone) {
    // The tool takes paths to pack folders. A bare pack name is refused with exit status 2, and in
    // a comparison one such name is enough, even when the other argument is a proper folder.
    EXPECT_EQ(run({TESSUL_PACKS_TOOL, "measure", "deep"}), 2);
    EXPECT_EQ(run({TESSUL_PACKS_TOOL, "measure", (kPacks / "deep").string()}), 0);
    EXPECT_EQ(run({TESSUL_PACKS_TOOL, "compare", (kPacks / "deep").string(), "spring"}), 2);
}
