#include "app/platform/AudioFiles.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace tessul::AudioFiles {
namespace {

constexpr int targetRate = 48000;
// One buffer counts its frames in 32 bits. A longer result is refused rather than cut
// short: a header claiming a rate of a few hertz would ask for days of audio.
constexpr std::size_t maxFrames = 0xFFFFFFFFu;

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

std::optional<std::vector<float>> decode(const std::filesystem::path& file) {
    SF_INFO info{};
    File in(sf_open(file.c_str(), SFM_READ, &info));
    if (!in || info.channels < 1 || info.samplerate < 1) {
        return std::nullopt;
    }
    // Read in blocks rather than trusting the header's frame count with one allocation.
    constexpr sf_count_t block = 8192;
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(block) * channels);
    std::vector<float> mono;
    while (true) {
        const sf_count_t got = sf_readf_float(in.get(), interleaved.data(), block);
        if (got <= 0) {
            break;
        }
        for (sf_count_t k = 0; k < got; ++k) {
            mono.push_back(interleaved[static_cast<std::size_t>(k) * channels]);
        }
        if (mono.size() > maxFrames) {
            return std::nullopt;
        }
    }
    if (sf_error(in.get()) != SF_ERR_NO_ERROR || mono.empty()) {
        return std::nullopt;
    }
    if (info.samplerate == targetRate) {
        return mono;
    }

    const double ratio = static_cast<double>(targetRate) / info.samplerate;
    const double wanted = std::floor(static_cast<double>(mono.size()) * ratio) + 64;
    if (wanted > static_cast<double>(maxFrames)) {
        return std::nullopt;
    }
    const auto capacity = static_cast<std::size_t>(wanted);
    std::vector<float> out(capacity);
    std::size_t used = 0;
    std::size_t made = 0;
    const soxr_error_t error =
        soxr_oneshot(info.samplerate, targetRate, 1, mono.data(), mono.size(), &used, out.data(),
                     out.size(), &made, nullptr, nullptr, nullptr);
    if (error != nullptr || made == 0) {
        return std::nullopt;
    }
    out.resize(made);
    return out;
}

} // namespace

std::optional<std::vector<float>> read(const std::filesystem::path& file) {
    // Running out of memory on a long file is one more file that cannot be read.
    try {
        return decode(file);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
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
