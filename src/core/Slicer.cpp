#include "core/Slicer.h"

#include "core/DSP.h"
#include "core/Limits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace tessul::Slicer {

namespace {

// The rms of the quietest fifth of the samples (their squares formed in 32-bit
// floats). Squares are never negative, so their bit patterns order like their values:
// a histogram of the upper bits finds the bucket that holds the cut, and only that
// bucket needs a partial sort.
double noiseFloor(const std::vector<float>& x) {
    const std::size_t count = x.size();
    const std::size_t quiet = count >= 10 ? count / 5 : 1;
    auto bucketOf = [](float sq) { return std::bit_cast<std::uint32_t>(sq) >> 16; };
    std::vector<std::uint32_t> histogram(1u << 16, 0);
    for (float v : x) {
        ++histogram[bucketOf(v * v)];
    }
    std::uint32_t cut = 0;
    std::size_t below = 0;
    while (below + histogram[cut] < quiet) {
        below += histogram[cut];
        ++cut;
    }
    double sum = 0;
    std::vector<float> edge;
    edge.reserve(histogram[cut]);
    for (float v : x) {
        const float sq = v * v;
        const std::uint32_t b = bucketOf(sq);
        if (b < cut) {
            sum += static_cast<double>(sq);
        } else if (b == cut) {
            edge.push_back(sq);
        }
    }
    const auto wanted = static_cast<std::ptrdiff_t>(quiet - below);
    std::nth_element(edge.begin(), edge.begin() + (wanted - 1), edge.end());
    for (std::ptrdiff_t i = 0; i < wanted; ++i) {
        sum += static_cast<double>(edge[static_cast<std::size_t>(i)]);
    }
    return std::sqrt(sum / static_cast<double>(quiet)) + 1e-9;
}

} // namespace

std::vector<Stroke> strokes(const std::vector<float>& recording, double r) {
    // Every length below is a count of samples at this rate; a rate that is not a
    // positive number has none, and one past any recording's rate is refused before
    // its counts could leave the 64-bit range.
    if (!(r > 0) || !(r <= static_cast<double>(Limits::maxRecordingRate))) {
        return {};
    }
    auto n = [r](double seconds) { return static_cast<std::int64_t>(std::trunc(seconds * r)); };
    const auto count = static_cast<std::int64_t>(recording.size());
    if (count <= n(0.05)) {
        return {};
    }

    std::vector<float> x = recording;
    DSP::Biquad(DSP::Biquad::Kind::highPass, std::min(0.49 * r, 60.0), 0.707, 0, r).run(x);
    const float* data = x.data();

    // 1 ms frames.
    std::int64_t frame = n(0.001);
    if (frame < 2) {
        frame = 1;
    }
    const std::int64_t frames = count / frame;
    std::vector<double> rms(static_cast<std::size_t>(frames));
    std::vector<double> db(rms.size());
    for (std::int64_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (std::int64_t i = f * frame; i < (f + 1) * frame; ++i) {
            const float sq = data[i] * data[i];
            sum += static_cast<double>(sq);
        }
        const auto k = static_cast<std::size_t>(f);
        rms[k] = std::sqrt(sum / static_cast<double>(frame)) + 1e-9;
        db[k] = 20 * std::log10(rms[k]);
    }

    // Threshold from the 20th percentile (the floor) and the peak. Only those two
    // places of the order are needed, not a whole sort.
    std::vector<double> ranked = db;
    // A frame that is not a number (a damaged file) orders last, so the order stays
    // strict and such frames are never above the threshold.
    auto before = [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; };
    const auto cut = ranked.begin() +
                     static_cast<std::ptrdiff_t>(std::trunc(static_cast<double>(frames - 1) * 0.2));
    std::nth_element(ranked.begin(), cut, ranked.end(), before);
    const double floor = *cut;
    // Nothing after the cut orders before it, so the last in order is found there.
    const double peak = *std::max_element(cut, ranked.end(), before);
    const double threshold = std::max(floor + 18, peak - 38);
    const double rearm = threshold - 10;
    const double backTrack = floor + 6;

    std::vector<std::int64_t> onsets;
    bool armed = true;
    for (std::int64_t i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!armed) {
            armed = db[k] < rearm;
        } else if (db[k] > threshold) {
            // Walk back to where the rise began, but not into the noise.
            std::size_t j = k;
            while (j >= 1 && db[j] > db[j - 1] && db[j - 1] > backTrack) {
                --j;
            }
            onsets.push_back(static_cast<std::int64_t>(j) * frame);
            armed = false;
        }
    }

    const std::int64_t window = n(0.02);
    auto loudness = [&](std::int64_t k) {
        return k < count ? DSP::peakOf({data + k, data + std::min(k + window, count)}) : 0.0f;
    };

    const std::int64_t pre = n(0.004);
    const std::int64_t maxLen = n(0.22);
    // 4 dB quieter; only the factor is rounded to 32 bits, the test is 64-bit.
    const auto bounceFactor = static_cast<double>(0.630957365f);
    std::vector<std::int64_t> starts, ends;
    for (std::int64_t o : onsets) {
        if (!starts.empty() && static_cast<double>(o - starts.back()) / r < 0.16 &&
            static_cast<double>(loudness(starts.back())) * bounceFactor >
                static_cast<double>(loudness(o))) {
            // A quieter hit soon after a stroke is its bounce, not a new key.
            ends.back() = std::min(o - pre, ends.back());
            continue;
        }
        if (!ends.empty()) {
            ends.back() = std::min(o - pre, ends.back());
        }
        starts.push_back(o);
        ends.push_back(std::min(o + maxLen, count));
    }

    const double noise = noiseFloor(x);

    const std::int64_t lead = n(0.003);
    const std::int64_t minLen = n(0.03);
    std::vector<Stroke> out;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::int64_t o = starts[k];
        const std::int64_t e = ends[k];
        const std::int64_t s = std::max<std::int64_t>(0, o - lead);
        if (e - s <= minLen) {
            continue;
        }
        Stroke stroke;
        stroke.samples.assign(data + s, data + e);
        double loudest = 0;
        for (std::int64_t f = o / frame; f < std::min(e / frame, frames); ++f) {
            loudest = std::max(loudest, rms[static_cast<std::size_t>(f)]);
        }
        stroke.clean =
            static_cast<double>(e - o) / r >= 0.07 && DSP::peakOf({data + s, data + e}) < 0.99f;
        stroke.snrDb = 20 * std::log10(loudest / noise);
        stroke.start = static_cast<double>(o) / r;
        out.push_back(std::move(stroke));
    }
    return out;
}

std::vector<Stroke> best(const std::vector<Stroke>& strokes, std::int64_t limit, double minSnrDb) {
    std::vector<Stroke> kept;
    for (const Stroke& s : strokes) {
        if (s.clean && s.snrDb >= minSnrDb) {
            kept.push_back(s);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Stroke& a, const Stroke& b) { return a.snrDb > b.snrDb; });
    kept.resize(std::min<std::size_t>(kept.size(),
                                      static_cast<std::size_t>(std::max<std::int64_t>(0, limit))));
    return kept;
}

} // namespace tessul::Slicer
