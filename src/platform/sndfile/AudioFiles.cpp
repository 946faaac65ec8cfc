#include "app/platform/AudioFiles.h"

#include "core/Limits.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace tessul::AudioFiles {
namespace {

constexpr int targetRate = 48000;

struct Closer {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

// A growing in-memory file for libsndfile's virtual I/O, so that the WAV bytes can be
// handed to an atomic file writer.
struct Memory {
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = m->position;
    } else if (whence == SEEK_END) {
        base = static_cast<sf_count_t>(m->bytes.size());
    }
    const sf_count_t target = base + offset;
    if (target < 0) {
        return -1;
    }
    m->position = target;
    return target;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    const sf_count_t n = std::clamp<sf_count_t>(size - m->position, 0, count);
    std::memcpy(out, m->bytes.data() + m->position, static_cast<std::size_t>(n));
    m->position += n;
    return n;
}

sf_count_t memoryWrite(const void* in, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const auto end = static_cast<std::size_t>(m->position + count);
    if (end > m->bytes.size()) {
        m->bytes.resize(end);
    }
    std::memcpy(m->bytes.data() + m->position, in, static_cast<std::size_t>(count));
    m->position += count;
    return count;
}

sf_count_t memoryTell(void* user) {
    return static_cast<Memory*>(user)->position;
}

struct Resampler {
    void operator()(soxr_t r) const { soxr_delete(r); }
};

// Whatever a file's header claims, the frames it may hold: those that come to at most
// the longest recording at 48 kHz.
sf_count_t mostFramesAt(int rate) {
    return static_cast<sf_count_t>(Limits::maxRecordingFrames) * rate / targetRate;
}

// The rate and channel count a header must have before anything is sized from it: a
// header claiming a rate of 1 Hz would ask for 48 000 output frames per frame.
bool usable(const SF_INFO& info) {
    return info.channels >= 1 && info.samplerate >= Limits::minRecordingRate &&
           info.samplerate <= Limits::maxRecordingRate;
}

bool lengthKnown(const SF_INFO& info) {
    return info.frames >= 0 && info.frames != SF_COUNT_MAX;
}

// The file's first channel at 48 kHz. Without `firstFrames` the whole file, refused
// when it comes to more than the longest recording; with it, at most that many output
// frames, and decoding stops once the input for them is read.
std::optional<std::vector<float>> decode(const std::filesystem::path& file,
                                         std::optional<std::size_t> firstFrames) {
    SF_INFO info{};
    File in(sf_open(file.c_str(), SFM_READ, &info));
    if (!in || !usable(info)) {
        return std::nullopt;
    }
    const double ratio = static_cast<double>(targetRate) / info.samplerate;
    sf_count_t most = mostFramesAt(info.samplerate);
    std::size_t outputCap = Limits::maxRecordingFrames;
    if (firstFrames) {
        outputCap = std::min(*firstFrames, outputCap);
        // The input that makes that much output, and more for the resampler's filter,
        // so that the output up to the cut is what the whole file would give.
        most = static_cast<sf_count_t>(std::ceil(static_cast<double>(outputCap) / ratio)) +
               (info.samplerate == targetRate ? 0 : 4096);
    } else if (lengthKnown(info) && info.frames > most) {
        return std::nullopt;
    }

    std::unique_ptr<soxr, Resampler> resampler;
    if (info.samplerate != targetRate) {
        soxr_error_t error = nullptr;
        resampler.reset(
            soxr_create(info.samplerate, targetRate, 1, &error, nullptr, nullptr, nullptr));
        if (error != nullptr || !resampler) {
            return std::nullopt;
        }
    }
    std::vector<float> out;
    if (lengthKnown(info)) {
        const sf_count_t frames = std::min(info.frames, most);
        out.reserve(static_cast<std::size_t>(static_cast<double>(frames) * ratio) + 64);
    }

    // Blocks of at most 64 Ki samples, so that many channels cannot size a large one;
    // each block's first channel goes straight through the resampler.
    const auto channels = static_cast<std::size_t>(info.channels);
    const auto block = static_cast<sf_count_t>(std::max<std::size_t>(1, 65536 / channels));
    std::vector<float> interleaved(static_cast<std::size_t>(block) * channels);
    std::vector<float> mono(static_cast<std::size_t>(block));
    std::vector<float> converted(static_cast<std::size_t>(std::ceil(block * ratio)) + 64);
    sf_count_t read = 0;
    const auto convert = [&](const float* samples, std::size_t count) {
        do {
            std::size_t used = 0;
            std::size_t made = 0;
            if (soxr_process(resampler.get(), samples, count, &used, converted.data(),
                             converted.size(), &made) != nullptr) {
                return false;
            }
            out.insert(out.end(), converted.begin(),
                       converted.begin() + static_cast<std::ptrdiff_t>(made));
            if (samples == nullptr) {
                // Flushing: the tail is out once a call makes nothing more.
                if (made == 0) {
                    return true;
                }
            } else {
                samples += used;
                count -= used;
            }
        } while (samples == nullptr || count > 0);
        return true;
    };
    while (!firstFrames || read < most) {
        const sf_count_t wanted = firstFrames ? std::min(block, most - read) : block;
        const sf_count_t got = sf_readf_float(in.get(), interleaved.data(), wanted);
        if (got <= 0) {
            break;
        }
        read += got;
        // A header may understate the length; the bound holds for what is really read.
        if (read > most) {
            return std::nullopt;
        }
        for (sf_count_t k = 0; k < got; ++k) {
            mono[static_cast<std::size_t>(k)] = interleaved[static_cast<std::size_t>(k) * channels];
        }
        if (!resampler) {
            out.insert(out.end(), mono.begin(), mono.begin() + got);
        } else if (!convert(mono.data(), static_cast<std::size_t>(got))) {
            return std::nullopt;
        }
    }
    if (sf_error(in.get()) != SF_ERR_NO_ERROR || read == 0) {
        return std::nullopt;
    }
    if (resampler && !convert(nullptr, 0)) {
        return std::nullopt;
    }
    // The resampler's tail never makes the result longer than the whole file converted
    // plus 64 frames.
    const auto longest =
        static_cast<std::size_t>(std::floor(static_cast<double>(read) * ratio)) + 64;
    out.resize(std::min({out.size(), longest, outputCap}));
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<std::vector<float>> read(const std::filesystem::path& file) {
    // Running out of memory on a long file is one more file that cannot be read.
    try {
        return decode(file, std::nullopt);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<double> headerSeconds(const std::filesystem::path& file) {
    SF_INFO info{};
    const File in(sf_open(file.c_str(), SFM_READ, &info));
    if (!in || !usable(info)) {
        return std::nullopt;
    }
    if (!lengthKnown(info)) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(info.frames) / info.samplerate;
}

std::optional<std::vector<float>> readFirst(const std::filesystem::path& file, double seconds) {
    if (!(seconds >= 0)) {
        return std::nullopt;
    }
    const double frames =
        std::min(std::floor(seconds * targetRate), static_cast<double>(Limits::maxRecordingFrames));
    try {
        return decode(file, static_cast<std::size_t>(frames));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::vector<std::string> readableExtensions() {
    // Other names the same formats' files commonly carry.
    static const std::pair<const char*, const char*> aliases[] = {
        {"aiff", "aif"}, {"aiff", "aifc"}, {"oga", "ogg"}, {"oga", "opus"}};
    std::vector<std::string> out;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 || !info.extension ||
            (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) {
            continue; // headerless files cannot be read without being told their format
        }
        out.emplace_back(info.extension);
        for (const auto& [base, alias] : aliases) {
            if (out.back() == base) {
                out.emplace_back(alias);
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<std::string> encodeWAV(const std::vector<float>& samples) {
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    Memory memory;
    SF_INFO info{};
    info.samplerate = targetRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    {
        File out(sf_open_virtual(&io, SFM_WRITE, &info, &memory));
        if (!out) {
            return std::nullopt;
        }
        // Without it, samples beyond full scale wrap round to the opposite sign.
        sf_command(out.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
        const auto count = static_cast<sf_count_t>(samples.size());
        if (sf_writef_float(out.get(), samples.data(), count) != count) {
            return std::nullopt;
        }
    }
    return std::move(memory.bytes);
}

} // namespace tessul::AudioFiles
