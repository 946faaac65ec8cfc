/*
 * Shapes a recording into a short percussive sample in a fixed order: filter, shorten, fade,
 * scale. The three makers differ in filter, length and, for the spring, a skipped start. All of
 * them end in gate, so the layers start from one common peak whatever the level of the recording.
 * The recordings are only read, because the work happens on copies.
 */
#include "core/PartSamples.h"

#include "core/DSP.h"

#include <algorithm>

namespace tessul::PartSamples {

std::vector<float> gate(const std::vector<float>& buffer, double ms) {
    const auto keep = static_cast<std::size_t>(
        std::clamp<std::int64_t>(DSP::samplesFromMs(ms), 0, std::ssize(buffer)));
    std::vector<float> y(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(keep));
    const std::size_t n = y.size();
    if (n >= 2) {
        // The fade takes at most half of what was kept. With 8 samples, f is 4 and the last four
        // are scaled by 0.75, 0.5, 0.25 and 0, so the sample ends on exact silence.
        const std::size_t f = std::min<std::size_t>(n / 2, 288);
        const std::size_t d = n >= 4 ? f : 1;
        for (std::size_t j = 0; j < f; ++j) {
            y[n - 1 - j] *= static_cast<float>(j) / static_cast<float>(d);
        }
    }
    // The peak is measured after the fade, so a maximum inside the faded tail still ends at 0.5.
    float p = DSP::peakOf(y);
    if (p == 0) {
        // A silent buffer stays silent instead of turning into not-a-number.
        p = 1;
    }
    for (float& x : y) {
        x = x / p * 0.5f;
    }
    return y;
}

namespace {

std::vector<float> filtered(std::vector<float> x, DSP::Biquad::Kind kind, double hz, double q) {
    DSP::Biquad(kind, hz, q, 0, DSP::sampleRate).run(x);
    return x;
}

} // namespace

std::vector<float> click(const std::vector<float>& recording) {
    return gate(filtered(recording, DSP::Biquad::Kind::highPass, 2000, 0.8), 20);
}

std::vector<float> spring(const std::vector<float>& recording) {
    // The ping rings after the first 4 ms of impact.
    const std::size_t skip = std::min<std::size_t>(recording.size(), 192);
    // A recording of 192 samples or fewer leaves nothing here, and the result is then empty.
    std::vector<float> rest(recording.begin() + static_cast<std::ptrdiff_t>(skip), recording.end());
    return gate(filtered(std::move(rest), DSP::Biquad::Kind::bandPass, 3200, 1.5), 70);
}

std::vector<float> rattle(const std::vector<float>& recording) {
    return gate(filtered(recording, DSP::Biquad::Kind::highPass, 2500, 0.8), 35);
}

} // namespace tessul::PartSamples
