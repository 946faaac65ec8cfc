/*
 * Turns the samples of a recording into a set of figures, reduces many such sets to their medians,
 * and scores how alike two recordings are. In `measure` the peak comes first, since the onset is
 * the first sample at 0.3 of it; the energy arrival, the flatness and the ping are then all timed
 * from that onset, while the centroid and the block levels take in the whole recording. Flatness
 * and ping share one windowed power spectrum, over different stretches. `similarity` works on the
 * samples themselves and finds its own onsets by the same 0.3 rule. Nothing is kept between calls.
 */
#include "Measure.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace tessul::packs {
namespace {

// Power spectrum of the Hann-windowed stretch of `length` samples from `from`
// (silence past the end), zero-padded to `size` (a power of two): bins 0 ... size/2.
std::vector<double> windowedPower(const std::vector<float>& x, size_t from, size_t length,
                                  size_t size) {
    // Starts as zeros, which supply both the padding and the silence. The window is shaped over
    // the full `length` even where the recording ends sooner, and `length` must be at least 2
    // because the divisor is `length - 1`.
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < length && i < size && from + i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                              static_cast<double>(length - 1));
        a[i] = w * static_cast<double>(x[from + i]);
    }
    fft(a);
    std::vector<double> p(size / 2 + 1);
    for (size_t k = 0; k < p.size(); ++k) {
        p[k] = std::norm(a[k]);
    }
    return p;
}

constexpr double kTinyPower = 1e-30; // keeps the logarithm of digital silence finite

// The geometric mean is taken as the exponential of the mean logarithm, since a product of about a
// thousand small powers would underflow. At 48 kHz the bins lie 11.72 Hz apart, so bins 26 to 1024
// count.
double flatnessOf(const std::vector<float>& x, size_t onset, int rate) {
    const auto at = [rate](double ms) { return static_cast<size_t>(ms * rate / 1000.0); };
    const size_t size = 4096;
    const std::vector<double> p = windowedPower(x, onset + at(5), at(60) - at(5), size);
    double logSum = 0, sum = 0;
    int bins = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const double f = static_cast<double>(k) * rate / static_cast<double>(size);
        if (f >= 300.0 && f <= 12000.0) {
            // The same floor goes into both sums, so an all-zero window has equal means and yields
            // 1.
            logSum += std::log(p[k] + kTinyPower);
            sum += p[k] + kTinyPower;
            ++bins;
        }
    }
    return bins == 0 ? 0 : std::exp(logSum / bins) / (sum / bins);
}

// Levels the tail's spectrum against its local floor, picks the bin standing highest, then looks
// for a lower partial. Padding to 16384 spaces the bins 2.93 Hz apart at 48 kHz, which places a
// peak more finely but does not separate closer lines. A silent tail has zero prominence
// everywhere and gives the lowest bin searched, 298.8 Hz, not 0.
double pingOf(const std::vector<float>& x, size_t onset, int rate) {
    const auto at = [rate](double ms) { return static_cast<size_t>(ms * rate / 1000.0); };
    const size_t size = 16384;
    const double binHz = static_cast<double>(rate) / static_cast<double>(size);
    const std::vector<double> p = windowedPower(x, onset + at(20), at(150) - at(20), size);
    // The spectrum is kept a factor 1.26 (a third of an octave) beyond 8 kHz, so that the floor
    // near the top of the search still has neighbours above it.
    const auto last = std::min(p.size() - 1, static_cast<size_t>(8000.0 * 1.26 / binHz) + 1);
    std::vector<double> db(last + 1);
    for (size_t k = 0; k <= last; ++k) {
        db[k] = 10.0 * std::log10(p[k] + kTinyPower);
    }
    const auto binOf = [binHz](double hz) { return static_cast<size_t>(hz / binHz); };
    // How far each bin stands above the median of the third of an octave around it;
    // the median is taken every 24th of an octave and drawn straight in between.
    std::vector<double> grid, floorDb, window;
    // Starts at 250 Hz, below the 300 Hz where the search begins, so the first bins searched lie
    // between two grid points.
    for (double centre = static_cast<double>(binOf(250)); centre <= static_cast<double>(last);
         centre *= std::exp2(1.0 / 24.0)) {
        const auto lo = static_cast<size_t>(centre / 1.26);
        const size_t hi = std::min(last, static_cast<size_t>(centre * 1.26) + 1);
        window.assign(db.begin() + static_cast<long>(lo), db.begin() + static_cast<long>(hi));
        auto mid = window.begin() + static_cast<long>(window.size() / 2);
        // Only the middle element is needed, so a full sort is spared. A narrow line fills few
        // bins of the window and hardly lifts the median, whereas it would raise a mean.
        std::nth_element(window.begin(), mid, window.end());
        grid.push_back(centre);
        floorDb.push_back(*mid);
    }
    std::vector<double> prominence(last + 1, 0.0);
    for (size_t k = 0, g = 0; k <= last && grid.size() > 1; ++k) {
        const auto bin = static_cast<double>(k);
        // `g` only moves forward, as `k` rises, and stops at the last pair so that `g + 1` stays a
        // valid index. Outside the grid the clamp below holds the end values.
        while (g + 2 < grid.size() && grid[g + 1] < bin) {
            ++g;
        }
        const double t = std::clamp((bin - grid[g]) / (grid[g + 1] - grid[g]), 0.0, 1.0);
        prominence[k] = db[k] - (floorDb[g] + t * (floorDb[g + 1] - floorDb[g]));
    }
    const auto strongest = [&](size_t from, size_t to) {
        size_t best = from;
        for (size_t k = from; k <= to && k <= last; ++k) {
            if (prominence[k] > prominence[best]) {
                best = k;
            }
        }
        return best;
    };
    const size_t line = strongest(binOf(300), binOf(8000));
    // All divisors are tried without stopping at the first match, so the lowest qualifying partial
    // wins: for a line at 1500 Hz, hits at both 750 and 500 Hz give 500.
    size_t ping = line;
    // A ping's second or third partial often stands out more than its first.
    for (double d : {2.0, 3.0, 4.0}) {
        const double hz = static_cast<double>(line) * binHz / d;
        if (hz < 300.0) {
            break;
        }
        // The 4 % margin allows for partials that are not exact multiples; the added 1 offsets the
        // truncation in `binOf`, keeping the first bin inside the range.
        const size_t k = strongest(binOf(hz * 0.96) + 1, binOf(hz * 1.04));
        // Prominence is in dB: under a line standing 30 dB out, a candidate needs 15.
        if (prominence[k] >= 0.5 * prominence[line]) {
            ping = k;
        }
    }
    return static_cast<double>(ping) * binHz;
}

} // namespace

Measurement measure(const std::vector<float>& x, int rate) {
    Measurement m;
    const double fs = rate;
    m.lengthMs = static_cast<double>(x.size()) * 1000.0 / fs;
    // An empty recording must leave here, as the code below reads `x[0]`.
    if (x.empty()) {
        m.peakDb = -std::numeric_limits<double>::infinity();
        return m;
    }
    double peak = 0;
    size_t peakAt = 0;
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double a = std::fabs(static_cast<double>(x[i]));
        sum += static_cast<double>(x[i]);
        if (a > peak) {
            peak = a;
            peakAt = i;
        }
    }
    m.peakDb = peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    m.peakMs = static_cast<double>(peakAt) * 1000.0 / fs;
    m.dcOffset = peak > 0 ? sum / static_cast<double>(x.size()) / peak : 0;

    int run = 0;
    for (float v : x) {
        run = std::fabs(v) >= 0.9999f ? run + 1 : 0;
        // Counts a run once, as it reaches three samples, however long it grows.
        if (run == 3) {
            ++m.clippedRuns;
        }
    }
    size_t onset = 0;
    // Needs no bounds check: the peak sample itself ends the loop, and in silence the strict
    // comparison with 0 stops it at once.
    while (std::fabs(static_cast<double>(x[onset])) < 0.3 * peak) {
        ++onset;
    }
    m.onsetMs = static_cast<double>(onset) * 1000.0 / fs;
    for (size_t i = x.size(); i-- > 0;) {
        if (std::fabs(static_cast<double>(x[i])) > peak * 1e-3) {
            m.decay60Ms = static_cast<double>(i) * 1000.0 / fs;
            break;
        }
    }

    // 5 ms of samples, 240 at 48 kHz; an incomplete last block is dropped.
    const auto block = static_cast<size_t>(rate / 200);
    std::vector<double> levels;
    for (size_t i = 0; block > 0 && i + block <= x.size(); i += block) {
        double e = 0;
        for (size_t j = i; j < i + block; ++j) {
            e += static_cast<double>(x[j]) * static_cast<double>(x[j]);
        }
        levels.push_back(e);
    }
    if (!levels.empty()) {
        const auto loudest =
            static_cast<size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
        size_t last = loudest;
        for (size_t b = loudest; b < levels.size(); ++b) {
            // A ratio of 1e-4 in energy is 40 dB. The scan runs on past quieter blocks, so a later
            // landing within 40 dB still extends the ring.
            if (levels[b] >= levels[loudest] * 1e-4) {
                last = b;
            }
        }
        m.ring40Ms = static_cast<double>(last - loudest) * 5.0;
    }

    size_t n = 1;
    while (n < x.size()) {
        n <<= 1;
    }
    std::vector<std::complex<double>> spec(n);
    for (size_t i = 0; i < x.size(); ++i) {
        spec[i] = static_cast<double>(x[i]);
    }
    fft(spec);
    double total = 0, weighted = 0, high = 0;
    // Skips bin 0, so that a constant offset does not pull the centroid down, and stops at n / 2,
    // since the spectrum of real samples mirrors itself above.
    for (size_t k = 1; k <= n / 2; ++k) {
        const double f = static_cast<double>(k) * fs / static_cast<double>(n);
        const double p = std::norm(spec[k]);
        total += p;
        weighted += p * f;
        if (f > 4000.0) {
            high += p;
        }
    }
    m.centroidHz = total > 0 ? weighted / total : 0;
    m.above4kHz = total > 0 ? high / total : 0;

    double energy = 0;
    for (size_t i = onset; i < x.size(); ++i) {
        energy += static_cast<double>(x[i]) * static_cast<double>(x[i]);
    }
    double sofar = 0;
    for (size_t i = onset; i < x.size(); ++i) {
        sofar += static_cast<double>(x[i]) * static_cast<double>(x[i]);
        if (sofar >= 0.99 * energy) {
            m.energy99Ms = static_cast<double>(i - onset) * 1000.0 / fs;
            break;
        }
    }
    m.flatness = flatnessOf(x, onset, rate);
    m.pingHz = pingOf(x, onset, rate);
    return m;
}

// Each field gets its own median, so the result need not match any single recording. An empty set
// gives zeros, and an even count averages the middle two: 1, 2, 4, 9 gives 3.
Features medianFeatures(const std::vector<Measurement>& ms) {
    const auto median = [&ms](double Measurement::*field) {
        std::vector<double> v;
        for (const Measurement& m : ms) {
            v.push_back(m.*field);
        }
        if (v.empty()) {
            return 0.0;
        }
        std::sort(v.begin(), v.end());
        const size_t h = v.size() / 2;
        return v.size() % 2 == 1 ? v[h] : 0.5 * (v[h - 1] + v[h]);
    };
    Features f;
    f.count = ms.size();
    f.centroidHz = median(&Measurement::centroidHz);
    f.flatness = median(&Measurement::flatness);
    f.energy99Ms = median(&Measurement::energy99Ms);
    f.ring40Ms = median(&Measurement::ring40Ms);
    f.above4kHz = median(&Measurement::above4kHz);
    f.pingHz = median(&Measurement::pingHz);
    return f;
}

double similarity(const std::vector<float>& a, const std::vector<float>& b, int rate,
                  double maxLagMs) {
    const auto energy = [](const std::vector<float>& x) {
        double e = 0;
        for (float v : x) {
            e += static_cast<double>(v) * static_cast<double>(v);
        }
        return e;
    };
    const double ea = energy(a), eb = energy(b);
    // Two silent recordings count as identical, a silent and a sounding one as unrelated. Leaving
    // here also keeps empty input away from `onset` and a zero out of the division.
    if (ea <= 0 || eb <= 0) {
        return ea == eb ? 1.0 : 0.0;
    }
    // Line the attacks up first, then search a few samples either side.
    const auto onset = [](const std::vector<float>& x) {
        float peak = 0;
        for (float v : x) {
            peak = std::max(peak, std::fabs(v));
        }
        long i = 0;
        while (std::fabs(x[static_cast<size_t>(i)]) < 0.3f * peak) {
            ++i;
        }
        return i;
    };
    // `lag` is added to a's index to reach b's: onsets at 100 in a and 130 in b give a shift of
    // 30. At 48 kHz a `maxLagMs` of 0.1 truncates to 4 samples, so nine lags are tried.
    const long shift = onset(b) - onset(a);
    const auto maxLag = static_cast<long>(maxLagMs * rate / 1000.0);
    const auto na = static_cast<long>(a.size()), nb = static_cast<long>(b.size());
    double best = 0;
    for (long lag = shift - maxLag; lag <= shift + maxLag; ++lag) {
        double s = 0;
        for (long i = std::max(0L, -lag); i < na && i + lag < nb; ++i) {
            s += static_cast<double>(a[static_cast<size_t>(i)]) *
                 static_cast<double>(b[static_cast<size_t>(i + lag)]);
        }
        // Dividing by the full energies makes the score independent of level, while sound outside
        // the overlap still lowers it. As `best` starts at 0, a recording against its inverted
        // copy never scores below 0.
        best = std::max(best, s / std::sqrt(ea * eb));
    }
    return best;
}

} // namespace tessul::packs
