/*
 * Moves audio between disk and memory through libsndfile and gives recordings their final fade and
 * level. Reading keeps the first channel as floats at the file's own rate; writing converts floats
 * to 16-bit mono. Failures come back as an empty optional or false, never as an exception of its
 * own, so callers decide whether a bad file matters.
 */
#include "Wav.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tessul::packs {

std::optional<Audio> readAudio(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (sf == nullptr) {
        return std::nullopt;
    }
    if (info.channels < 1 || info.frames < 0) {
        sf_close(sf);
        return std::nullopt;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) *
                                   static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(sf, interleaved.data(), info.frames);
    sf_close(sf);
    if (got < 0) {
        return std::nullopt;
    }
    Audio audio;
    audio.rate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    // A file cut short can yield fewer frames than its header promises, so the length follows what
    // was read.
    audio.samples.resize(static_cast<size_t>(got));
    for (size_t i = 0; i < audio.samples.size(); ++i) {
        // Frames are interleaved, so stepping by the channel count picks the first channel.
        audio.samples[i] = interleaved[i * static_cast<size_t>(info.channels)];
    }
    return audio;
}

std::vector<float> finished(std::vector<double> y, size_t fadeSamples, double peak, double peakDb) {
    // With 30 samples and a fade of 480, only the last 10 are faded.
    const size_t fade = std::min(fadeSamples, y.size() / 3);
    for (size_t j = 0; j < fade; ++j) {
        // j counts back from the end, so the very last sample becomes zero.
        y[y.size() - 1 - j] *= static_cast<double>(j) / static_cast<double>(fade);
    }
    // The peak must not be zero. At -3 dB and a peak of 0.5, g is 0.708 / 0.5, about 1.416.
    const double g = std::pow(10.0, peakDb / 20.0) / peak;
    std::vector<float> out(y.size());
    for (size_t i = 0; i < y.size(); ++i) {
        out[i] = static_cast<float>(y[i] * g);
    }
    return out;
}

bool writeWav16(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
    // Quantise here rather than in libsndfile, so that rounding and clipping are ours
    // and every build writes the same bytes.
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double v = std::clamp(static_cast<double>(samples[i]) * 32767.0, -32768.0, 32767.0);
        pcm[i] = static_cast<int16_t>(std::lround(v));
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    if (sf == nullptr) {
        return false;
    }
    const auto count = static_cast<sf_count_t>(pcm.size());
    const bool ok = sf_writef_short(sf, pcm.data(), count) == count;
    // Closing comes first so that the handle is released even after a short write, and its own
    // error counts too.
    return sf_close(sf) == 0 && ok;
}

} // namespace tessul::packs
