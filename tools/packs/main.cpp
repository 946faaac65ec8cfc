// tessul-packs: writes the factory sound packs, reports their measured properties
// and draws spectrograms of them.
//
//   tessul-packs generate --out PACKS --model-m WAVDIR
//   tessul-packs measure PACKFOLDER...      one line per key class, per pack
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

int usage() {
    std::fprintf(stderr, "usage: tessul-packs generate --out PACKS --model-m WAVDIR\n"
                         "       tessul-packs measure PACKFOLDER...\n"
                         "       tessul-packs spectrogram PACK OUT.png\n");
    return 2;
}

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

std::string classWord(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.substr(0, name.find('-'));
}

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

int measurePacks(const std::vector<fs::path>& packs) {
    for (const fs::path& pack : packs) {
        if (!fs::is_regular_file(pack / "pack.json")) {
            std::fprintf(stderr,
                         "tessul-packs measure: %s is not a pack folder. Give the folder of each "
                         "pack, the one that holds its pack.json, such as "
                         "build/share/tessul/Packs/%s\n",
                         pack.c_str(), pack.filename().c_str());
            return 2;
        }
    }
    std::printf("%-8s %-9s %3s %13s %7s %7s %7s %7s %7s %7s %7s\n", "pack", "class", "n",
                "peak dBFS", "onset", "peakAt", "decay60", "ring40", "centroid", ">4kHz", "|dc|");
    for (const fs::path& pack : packs) {
        std::map<std::string, std::vector<Measurement>> byClass;
        for (const fs::path& f : wavFiles(pack)) {
            if (const auto a = readAudio(f)) {
                byClass[classWord(f)].push_back(measure(a->samples, a->rate));
            }
        }
        for (const auto& [word, ms] : byClass) {
            double lo = 0, hi = -1e9, onset = 0, peakAt = 0, d60 = 0, ring = 0, cen = 0, hf = 0,
                   dc = 0;
            lo = 1e9;
            for (const Measurement& m : ms) {
                lo = std::min(lo, m.peakDb);
                hi = std::max(hi, m.peakDb);
                onset = std::max(onset, m.onsetMs);
                peakAt = std::max(peakAt, m.peakMs);
                d60 += m.decay60Ms / static_cast<double>(ms.size());
                ring += m.ring40Ms / static_cast<double>(ms.size());
                cen += m.centroidHz / static_cast<double>(ms.size());
                hf += m.above4kHz / static_cast<double>(ms.size());
                dc = std::max(dc, std::abs(m.dcOffset));
            }
            std::printf("%-8s %-9s %3zu %6.1f..%5.1f %7.1f %7.1f %7.0f %7.0f %7.0f %7.3f %7.5f\n",
                        pack.filename().c_str(), word.c_str(), ms.size(), lo, hi, onset, peakAt,
                        d60, ring, cen, hf, dc);
        }
    }
    std::printf("(onset and peakAt: largest, ms; decay60, ring40, centroid Hz, >4kHz energy: "
                "mean; |dc|: largest, relative to the peak)\n");
    return 0;
}

int spectrogram(const fs::path& pack, const fs::path& png) {
    std::vector<float> all;
    const std::vector<float> gap(kRate / 12, 0.0f);
    for (const fs::path& f : wavFiles(pack)) {
        if (const auto a = readAudio(f)) {
            all.insert(all.end(), a->samples.begin(), a->samples.end());
            all.insert(all.end(), gap.begin(), gap.end());
        }
    }
    if (all.empty()) {
        std::fprintf(stderr, "no recordings in %s\n", pack.c_str());
        return 1;
    }
    const fs::path wav = fs::path(png).concat(".wav");
    if (!writeWav16(wav, all, kRate)) {
        std::fprintf(stderr, "cannot write %s\n", wav.c_str());
        return 1;
    }
    const std::string title =
        "Pack " + pack.filename().string() + ": every recording in name order";
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("sox", "sox", wav.c_str(), "-n", "spectrogram", "-x", "1800", "-Y", "600", "-z",
               "90", "-t", title.c_str(), "-o", png.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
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
        if (args.size() == 5 && args[0] == "generate" && args[1] == "--out" &&
            args[3] == "--model-m") {
            return generate(args[2], args[4]);
        }
        if (args.size() >= 2 && args[0] == "measure") {
            return measurePacks({args.begin() + 1, args.end()});
        }
        if (args.size() == 3 && args[0] == "spectrogram") {
            return spectrogram(args[1], args[2]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessul-packs: %s\n", e.what());
        return 1;
    }
    return usage();
}
