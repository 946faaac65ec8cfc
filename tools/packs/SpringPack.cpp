#include "SpringPack.h"

#include "Keystroke.h"
#include "Wav.h"

#include <soxr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <utility>

namespace tessul::packs {
namespace {

constexpr double kPeakDb = -3.0;

// Twelve common letters whose recordings are clean (no clipped samples) and close
// to the median brightness of all letters; the factory board plays the first twelve
// regular files, so these open the list. "e" becomes regular-01.
constexpr std::array<int, 12> kTypicalLetters{0x12, 0x14, 0x1e, 0x18, 0x31, 0x1f,
                                              0x23, 0x13, 0x26, 0x16, 0x22, 0x19};

std::string classOf(int code) {
    switch (code) {
    case 0x39:
        return "space";
    case 0x1c:
    case 0x60:
        return "enter";
    case 0x0e:
        return "backspace";
    case 0x1d:
    case 0x2a:
    case 0x36:
    case 0x38:
    case 0x3a:
    case 0x61:
    case 0x64:
    case 0x7d:
        return "modifier";
    default:
        return "regular";
    }
}

std::string hex2(int code) {
    static const char* digits = "0123456789abcdef";
    return {digits[(code >> 4) & 15], digits[code & 15]};
}

std::vector<float> to48k(const Audio& a) {
    if (a.rate == kRate) {
        return a.samples;
    }
    const double ratio = static_cast<double>(kRate) / a.rate;
    std::vector<float> out(static_cast<size_t>(std::ceil(a.samples.size() * ratio)) + 64);
    size_t done = 0;
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_error_t err =
        soxr_oneshot(a.rate, kRate, 1, a.samples.data(), a.samples.size(), nullptr, out.data(),
                     out.size(), &done, nullptr, &q, nullptr);
    if (err != nullptr) {
        throw std::runtime_error(std::string("resampling failed: ") + err);
    }
    out.resize(done);
    return out;
}

// Starts the recording 1 ms before its attack (fading in, since some sources begin
// in the tail of the key before), takes out the DC offset, fades out the last 10 ms
// and sets the peak. The attack is found back from the first sample at 0.3 of the
// peak to the last quiet moment at most 4 ms before it.
std::vector<float> prepare(const std::vector<float>& x) {
    double peak = 0;
    for (float v : x) {
        peak = std::max(peak, std::fabs(static_cast<double>(v)));
    }
    if (peak <= 0) {
        return {};
    }
    size_t onset = 0;
    while (std::fabs(static_cast<double>(x[onset])) < 0.3 * peak) {
        ++onset;
    }
    const size_t ms = kRate / 1000;
    size_t attack = onset;
    const size_t window = ms / 2;
    auto loud = [&](size_t end) {
        double m = 0;
        for (size_t i = end - window; i < end; ++i) {
            m = std::max(m, std::fabs(static_cast<double>(x[i])));
        }
        return m >= 0.02 * peak;
    };
    while (attack >= window && onset - attack < 4 * ms && loud(attack)) {
        attack -= window;
    }
    std::vector<double> y;
    if (attack < ms) {
        y.assign(ms - attack, 0.0);
    }
    for (size_t i = attack >= ms ? attack - ms : 0; i < x.size(); ++i) {
        y.push_back(static_cast<double>(x[i]));
    }
    double mean = 0;
    for (double v : y) {
        mean += v;
    }
    mean /= static_cast<double>(y.size());
    peak = 0;
    for (double& v : y) {
        v -= mean;
        peak = std::max(peak, std::fabs(v));
    }
    for (size_t j = 0; j < ms && j < y.size(); ++j) {
        y[j] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(j) / ms);
    }
    return finished(std::move(y), kRate / 100, peak, kPeakDb);
}

} // namespace

SpringPack makeSpringPack(const std::filesystem::path& folder) {
    // Press and release files by scan code; some keys share one recording, and a
    // copy would only repeat a sound already in the pack, so only one is kept: the
    // key of a named class (a modifier, say) before a regular one, else the lowest
    // scan code.
    std::vector<int> order;
    for (int pass = 0; pass < 2; ++pass) {
        for (int code = 0; code < 256; ++code) {
            if ((classOf(code) == "regular") == (pass == 1)) {
                order.push_back(code);
            }
        }
    }
    std::map<int, std::vector<float>> presses, releases;
    std::set<std::vector<float>> seenPress, seenRelease;
    std::vector<int> duplicates;
    for (int code : order) {
        const auto press = readAudio(folder / (hex2(code) + "-0.wav"));
        if (!press) {
            continue;
        }
        if (!seenPress.insert(press->samples).second) {
            duplicates.push_back(code);
            continue;
        }
        presses[code] = to48k(*press);
        if (const auto release = readAudio(folder / (hex2(code) + "-1.wav"))) {
            if (seenRelease.insert(release->samples).second) {
                releases[code] = to48k(*release);
            }
        }
    }
    if (presses.empty()) {
        throw std::runtime_error("no Model M recordings in " + folder.string());
    }

    std::map<std::string, std::vector<int>> classes;
    for (int code : kTypicalLetters) {
        if (presses.count(code) != 0) {
            classes["regular"].push_back(code);
        }
    }
    for (const auto& [code, samples] : presses) {
        const std::string word = classOf(code);
        auto& list = classes[word];
        if (std::find(list.begin(), list.end(), code) == list.end()) {
            list.push_back(code);
        }
    }

    SpringPack pack;
    pack.info = {"spring", "Buckling Spring",
                 "Loud and springy: an IBM Model M, buckling springs over a steel plate",
                 "IBM Model M recorded by Ico Doornekampt, GPL-2+"};
    pack.notes = "Recordings of an IBM Model M by Ico Doornekampt, from Debian's "
                 "bucklespring-data,\nunder the GNU General Public License, version 2 or "
                 "later (see /usr/share/common-licenses/GPL-2).\nResampled to 48 kHz, "
                 "trimmed to 1 ms before the attack and levelled to a -3 dBFS peak.\n\n";
    for (const auto& [word, codes] : classes) {
        int number = 0;
        for (int code : codes) {
            const std::string name = numberedName(word, ++number);
            pack.recordings.push_back({name, prepare(presses[code])});
            pack.notes += name + " <- " + hex2(code) + "-0.wav\n";
        }
    }
    for (const auto& [code, samples] : releases) {
        const std::string name = "release-" + hex2(code) + ".wav";
        pack.recordings.push_back({name, prepare(samples)});
        pack.notes += name + " <- " + hex2(code) + "-1.wav\n";
    }
    for (int code : duplicates) {
        pack.notes += hex2(code) + "-0.wav: left out, the same recording as another key\n";
    }
    return pack;
}

} // namespace tessul::packs
