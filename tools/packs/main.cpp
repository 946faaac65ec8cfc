// tessul-packs: writes the factory sound packs, reports their measured properties
// and draws spectrograms of them.
//
//   tessul-packs generate --out PACKS --model-m WAVDIR
//   tessul-packs measure PACKFOLDER...      one line per key class, per pack
//   tessul-packs compare PACKFOLDER PACKFOLDER   two packs' features side by side
//   tessul-packs spectrogram PACK OUT.png   every recording in name order (uses sox)
#include "packs/Keystroke.h"
#include "packs/Measure.h"
#include "packs/SpringPack.h"
#include "packs/SynthPacks.h"
#include "packs/Wav.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tessul::packs;

namespace {

// Status 2 means the command was used wrongly; 1 is kept for a run that failed.
int usage() {
    std::fprintf(stderr, "usage: tessul-packs generate --out PACKS --model-m WAVDIR\n"
                         "       tessul-packs measure PACKFOLDER...\n"
                         "       tessul-packs compare PACKFOLDER PACKFOLDER\n"
                         "       tessul-packs spectrogram PACK OUT.png\n");
    return 2;
}

// The iterator's order is unspecified, so the sort is what makes reports and spectrograms
// repeatable. The match is exact: "A.WAV" is passed over.
std::vector<fs::path> wavFiles(const fs::path& pack) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(pack)) {
        if (e.path().extension() == ".wav") {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Takes the text before the first hyphen: "regular-01.wav" and "release-1e.wav" give "regular" and
// "release". A name without a hyphen comes back whole, ending included, and so forms a class of
// its own.
std::string classWord(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.substr(0, name.find('-'));
}

// The synthesised packs are written before the Model M folder is read, so when that folder has no
// recordings the exception comes with the other packs already on disk.
int generate(const fs::path& out, const fs::path& modelM) {
    fs::create_directories(out);
    for (const std::string& id : synthesisedPackIds()) {
        const SynthPack pack = synthesisePack(id);
        writePack(out, pack.info, pack.recordings);
    }
    const SpringPack spring = makeSpringPack(modelM);
    writePack(out, spring.info, spring.recordings, spring.notes);
    return 0;
}

// Every recording's measurements, by class word ("regular" ... "release").
std::map<std::string, std::vector<Measurement>> measureByClass(const fs::path& pack) {
    // The map sorts the class words alphabetically, which fixes the row order of both reports. A
    // class appears only once a file of it has been read, so no list in the result is empty and
    // callers may divide by its size. Unreadable files are skipped without a message and show up
    // only as a lower count.
    std::map<std::string, std::vector<Measurement>> byClass;
    for (const fs::path& f : wavFiles(pack)) {
        if (const auto a = readAudio(f)) {
            byClass[classWord(f)].push_back(measure(a->samples, a->rate));
        }
    }
    return byClass;
}

// Whether every one of `packs` is a pack folder; tells the user which is not.
bool arePackFolders(const char* command, const std::vector<fs::path>& packs) {
    for (const fs::path& pack : packs) {
        if (!fs::is_regular_file(pack / "pack.json")) {
            std::fprintf(stderr,
                         "tessul-packs %s: %s is not a pack folder. Give the folder of each "
                         "pack, the one that holds its pack.json, such as "
                         "build/share/tessul/Packs/%s\n",
                         command, pack.c_str(), pack.filename().c_str());
            return false;
        }
    }
    return true;
}

int measurePacks(const std::vector<fs::path>& packs) {
    // All folders are checked before the header is printed, so a wrong path gives no half-finished
    // table.
    if (!arePackFolders("measure", packs)) {
        return 2;
    }
    std::printf("%-8s %-9s %3s %13s %6s %6s %7s %6s %8s %6s %6s %5s %6s\n", "pack", "class", "n",
                "peak dBFS", "onset", "peakAt", "decay60", "ring40", "centroid", ">4kHz", "flat",
                "e99", "|dc|");
    for (const fs::path& pack : packs) {
        for (const auto& [word, ms] : measureByClass(pack)) {
            // lo and hi start far outside any real level so that the first recording replaces
            // both. The rest start at zero, as sums or as maxima.
            double lo = 1e9, hi = -1e9, onset = 0, peakAt = 0, d60 = 0, ring = 0, cen = 0, hf = 0,
                   dc = 0;
            for (const Measurement& m : ms) {
                lo = std::min(lo, m.peakDb);
                hi = std::max(hi, m.peakDb);
                onset = std::max(onset, m.onsetMs);
                peakAt = std::max(peakAt, m.peakMs);
                // Each term is divided before it is added, so the sum is the mean: decays of 100
                // and 140 ms add 50 and 70 and give 120.
                d60 += m.decay60Ms / static_cast<double>(ms.size());
                ring += m.ring40Ms / static_cast<double>(ms.size());
                cen += m.centroidHz / static_cast<double>(ms.size());
                hf += m.above4kHz / static_cast<double>(ms.size());
                dc = std::max(dc, std::abs(m.dcOffset));
            }
            const Features f = medianFeatures(ms);
            // The level range fills 6 + 2 + 5 = 13 characters, the width of the "peak dBFS"
            // heading; change the two formats together.
            std::printf("%-8s %-9s %3zu %6.1f..%5.1f %6.1f %6.1f %7.0f %6.0f %8.0f %6.3f %6.3f "
                        "%5.0f %6.4f\n",
                        pack.filename().c_str(), word.c_str(), ms.size(), lo, hi, onset, peakAt,
                        d60, ring, cen, hf, f.flatness, f.energy99Ms, dc);
        }
    }
    std::printf("(onset and peakAt: largest, ms; decay60, ring40 ms, centroid Hz, >4kHz energy: "
                "mean;\n flat: median spectral flatness; e99: median ms to 99 %% of the energy; "
                "|dc|: largest, relative to the peak)\n");
    return 0;
}

int compare(const fs::path& a, const fs::path& b) {
    if (!arePackFolders("compare", {a, b})) {
        return 2;
    }
    const auto left = measureByClass(a);
    const auto right = measureByClass(b);
    // Pointers to members let one loop print every feature. They fit only fields of type double,
    // so the recording count gets a line of its own.
    struct Row {
        const char* name;
        int decimals;
        double Features::*field;
    };
    const Row rows[] = {
        {"centroid Hz", 0, &Features::centroidHz},   {"flatness", 4, &Features::flatness},
        {"99% energy ms", 1, &Features::energy99Ms}, {"ring40 ms", 0, &Features::ring40Ms},
        {">4kHz energy", 3, &Features::above4kHz},   {"ping Hz", 0, &Features::pingHz}};
    // The precision in %10.10s cuts long folder names to ten characters, which keeps the columns
    // aligned.
    std::printf("%-9s %-14s %10.10s %10.10s %7s\n", "class", "median of", a.filename().c_str(),
                b.filename().c_str(), "ratio");
    for (const auto& [word, ms] : left) {
        const auto other = right.find(word);
        // Only classes found in both packs can be compared; the others are left out.
        if (other == right.end()) {
            continue;
        }
        const Features fa = medianFeatures(ms), fb = medianFeatures(other->second);
        std::printf("%-9s %-14s %10zu %10zu\n", word.c_str(), "recordings", fa.count, fb.count);
        for (const Row& r : rows) {
            std::printf("%-9s %-14s %10.*f %10.*f", "", r.name, r.decimals, fa.*r.field, r.decimals,
                        fb.*r.field);
            // The ratio is the second pack over the first: 2000 Hz against 3000 Hz prints 1.50.
            // When the first value is zero there is no ratio and the column stays blank.
            if (fa.*r.field != 0) {
                std::printf(" %7.2f", fb.*r.field / (fa.*r.field));
            }
            std::printf("\n");
        }
    }
    return 0;
}

// Joins the pack's recordings into one temporary WAV file, lets sox draw it, and removes the file
// whether or not sox succeeds.
int spectrogram(const fs::path& pack, const fs::path& png) {
    std::vector<float> all;
    // A twelfth of a second of silence, 4000 samples at 48 kHz, keeps neighbouring recordings
    // apart in the picture.
    const std::vector<float> gap(kRate / 12, 0.0f);
    for (const fs::path& f : wavFiles(pack)) {
        if (const auto a = readAudio(f)) {
            // Samples are joined as they are, without resampling, so the time and frequency axes
            // hold for files at kRate, the rate writePack uses.
            all.insert(all.end(), a->samples.begin(), a->samples.end());
            all.insert(all.end(), gap.begin(), gap.end());
        }
    }
    if (all.empty()) {
        std::fprintf(stderr, "no recordings in %s\n", pack.c_str());
        return 1;
    }
    // Works on a copy of the path: "deep.png" gives "deep.png.wav" beside the picture, and a file
    // already there by that name is replaced.
    const fs::path wav = fs::path(png).concat(".wav");
    if (!writeWav16(wav, all, kRate)) {
        std::fprintf(stderr, "cannot write %s\n", wav.c_str());
        return 1;
    }
    // Built before the fork so that the child has nothing left to do but start sox.
    const std::string title =
        "Pack " + pack.filename().string() + ": every recording in name order";
    const pid_t pid = fork();
    if (pid == 0) {
        // execlp looks sox up in PATH and passes the arguments without a shell, so spaces in the
        // title or paths need no quoting.
        execlp("sox", "sox", wav.c_str(), "-n", "spectrogram", "-x", "1800", "-Y", "600", "-z",
               "90", "-t", title.c_str(), "-o", png.c_str(), static_cast<char*>(nullptr));
        // Reached only when sox could not be started. _exit skips the parent's exit handlers and
        // buffered output, which the child has copies of.
        _exit(127);
    }
    int status = 0;
    // The order of the tests matters: status is filled in only by a successful waitpid, and
    // WEXITSTATUS has a meaning only after WIFEXITED. A sox ended by a signal counts as failed
    // too.
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fs::remove(wav);
        std::fprintf(stderr, "sox failed (is it installed?)\n");
        return 1;
    }
    fs::remove(wav);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Options are matched by position, so --out has to come before --model-m.
        if (args.size() == 5 && args[0] == "generate" && args[1] == "--out" &&
            args[3] == "--model-m") {
            return generate(args[2], args[4]);
        }
        if (args.size() >= 2 && args[0] == "measure") {
            return measurePacks({args.begin() + 1, args.end()});
        }
        if (args.size() == 3 && args[0] == "compare") {
            return compare(args[1], args[2]);
        }
        if (args.size() == 3 && args[0] == "spectrogram") {
            return spectrogram(args[1], args[2]);
        }
    } catch (const std::exception& e) {
        // Exceptions from writing packs, reading the Model M folder or the filesystem calls end
        // here as one line and status 1.
        std::fprintf(stderr, "tessul-packs: %s\n", e.what());
        return 1;
    }
    // Unknown commands and wrong argument counts both fall through to here.
    return usage();
}
