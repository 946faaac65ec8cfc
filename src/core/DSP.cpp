/*
 * Works on one stroke's 48 kHz samples, mostly in place and one stage after another. A stage whose
 * setting asks for no change returns early and leaves the samples as they are. Peaks are measured
 * by peakOf; the span forms of the level, trim and onset steps take a peak from the caller, so one
 * measurement can serve several of them. A resampling caller first sizes its output with
 * resampledLength and then fills it with resample; both use the same ratio and the same keepsPitch
 * test. The only state that outlives a call is a per-thread scratch buffer in body.
 */
#include "core/DSP.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessul::DSP {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

// Truncation toward zero that is defined for every double.
std::int64_t truncated(double v) noexcept {
    // 2^62 is exact as a double and fits in 64 bits, so the cast after the clamp is defined even
    // for infinities. Not a number passes through clamp unchanged, which is why it is answered
    // first.
    constexpr double limit = 0x1p62;
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(std::clamp(v, -limit, limit)));
}

// Amplitude decibels: 20 dB gives 10, -6 dB gives about 0.501 and 0 dB gives exactly 1.
double dbToGain(double db) {
    return std::pow(10.0, db / 20);
}

// The envelope follower coefficient for a time constant of `ms`.
double follower(double ms) {
    // The divisor is the time constant in samples: 0.5 ms is 24 samples, so each step closes 1 -
    // exp(-1/24), about 4.1 %, of the remaining distance.
    return 1 - std::exp(-1 / (ms / 1000 * sampleRate));
}

// One body mode: y[i] = c1 y[i-1] - c2 y[i-2] + c3 x[i].
struct Resonator {
    double c1 = 0;
    double c2 = 0;
    double c3 = 0;
};

// Rings up to four modes side by side in one pass; each sample's resonances are still
// added to acc in mode order, so the sum is the same as ringing them one by one. The
// first group starts the sums from 0 instead of reading acc, and the last gives the
// largest magnitude of the finished sums.
template <std::size_t G, bool First, bool Last>
double ring(const Resonator (&rs)[4], const std::vector<float>& x, double* acc) noexcept {
    // Locals rather than the array, so that the state stays in registers.
    double c1[G], c2[G], c3[G], y1[G], y2[G];
    for (std::size_t k = 0; k < G; ++k) {
        c1[k] = rs[k].c1;
        c2[k] = rs[k].c2;
        c3[k] = rs[k].c3;
        y1[k] = 0;
        y2[k] = 0;
    }
    // Stays 0 unless Last is set, because partial sums say nothing about the finished peak.
    double peak = 0;
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto xi = static_cast<double>(x[i]);
        // The first group must not read acc, which still holds values of an earlier stroke.
        double sum = First ? 0.0 : acc[i];
#pragma GCC unroll 4
        for (std::size_t k = 0; k < G; ++k) {
            const double y = c1[k] * y1[k] - c2[k] * y2[k] + c3[k] * xi;
            y2[k] = y1[k];
            y1[k] = y;
            sum += y;
        }
        acc[i] = sum;
        if constexpr (Last) {
            peak = std::max(peak, std::fabs(sum));
        }
    }
    return peak;
}

template <std::size_t G>
double ring(const Resonator (&rs)[4], const std::vector<float>& x, double* acc, bool first,
            bool last) noexcept {
    // Turns the two run-time flags into template arguments, so the sample loop itself has no test
    // for them.
    if (first) {
        return last ? ring<G, true, true>(rs, x, acc) : ring<G, true, false>(rs, x, acc);
    }
    return last ? ring<G, false, true>(rs, x, acc) : ring<G, false, false>(rs, x, acc);
}

// Runs N biquads over the buffer in one pass: each sample goes through the stages in
// turn, stored as 32 bits between them, which gives the same numbers as running each
// stage over the whole buffer before the next. The states stay in registers, and the
// stages of neighbouring samples overlap.
template <std::size_t N> void cascade(const Biquad* stages, std::vector<float>& buffer) noexcept {
    // Coefficients and states are copies, and the final states are not written back to stages.
    // That suits tone, which builds its stages anew for each call.
    double b0[N], b1[N], b2[N], a1[N], a2[N], z1[N], z2[N];
    for (std::size_t k = 0; k < N; ++k) {
        b0[k] = stages[k].b0;
        b1[k] = stages[k].b1;
        b2[k] = stages[k].b2;
        a1[k] = stages[k].a1;
        a2[k] = stages[k].a2;
        z1[k] = stages[k].z1;
        z2[k] = stages[k].z2;
    }
    for (float& sample : buffer) {
        float x = sample;
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) {
            // Biquad::process, term for term.
            const auto in = static_cast<double>(x);
            const double y = b0[k] * in + z1[k];
            z1[k] = b1[k] * in - a1[k] * y + z2[k];
            z2[k] = b2[k] * in - a2[k] * y;
            x = static_cast<float>(y);
        }
        sample = x;
    }
}

} // namespace

std::int64_t samplesFromMs(double ms) noexcept {
    return truncated(ms / 1000 * sampleRate);
}

float peakOf(std::span<const float> buffer) noexcept {
    // Eight running maxima side by side rather than one chain of comparisons; the
    // largest of them is the same peak, and a sample that is not a number never wins.
    constexpr std::size_t lanes = 8;
    // The running maximum has to stay the first argument of std::max: a comparison with
    // not-a-number is false, and std::max then returns its first argument.
    float peaks[lanes] = {};
    // Rounded down to full groups of eight: of 19 samples, 16 go through the lanes and the last 3
    // through the loop below.
    const std::size_t whole = buffer.size() / lanes * lanes;
    for (std::size_t i = 0; i < whole; i += lanes) {
        for (std::size_t k = 0; k < lanes; ++k) {
            peaks[k] = std::max(peaks[k], std::fabs(buffer[i + k]));
        }
    }
    float peak = 0;
    for (std::size_t i = whole; i < buffer.size(); ++i) {
        peak = std::max(peak, std::fabs(buffer[i]));
    }
    for (float p : peaks) {
        peak = std::max(peak, p);
    }
    return peak;
}

Biquad::Biquad(Kind kind, double frequency, double q, double gainDb, double rate) {
    // The upper bound stays under half the rate, so sin(w0) and with it alpha stay positive for a
    // positive q. At 48 kHz it is 23520 Hz. A frequency that is not a number ends up at 10 Hz.
    const double f = std::min(0.49 * rate, std::max(10.0, frequency));
    // Divided by 40, not 20: A is the square root of the linear gain, and the shelves and the peak
    // reach A x A. For 6 dB, A is about 1.41 and the full gain about 2.
    const double A = std::pow(10.0, gainDb / 40);
    const double w0 = twoPi * f / rate;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    const double alpha = s / (2 * q);
    const double sqA2alpha = 2 * std::sqrt(A) * alpha;

    double nb0 = 1, nb1 = 0, nb2 = 0, na0 = 1, na1 = 0, na2 = 0;
    switch (kind) {
    case Kind::lowShelf:
        nb0 = A * ((A + 1) - (A - 1) * c + sqA2alpha);
        nb1 = 2 * A * ((A - 1) - (A + 1) * c);
        nb2 = A * ((A + 1) - (A - 1) * c - sqA2alpha);
        na0 = (A + 1) + (A - 1) * c + sqA2alpha;
        na1 = -2 * ((A - 1) + (A + 1) * c);
        na2 = (A + 1) + (A - 1) * c - sqA2alpha;
        break;
    case Kind::highShelf:
        nb0 = A * ((A + 1) + (A - 1) * c + sqA2alpha);
        nb1 = -2 * A * ((A - 1) + (A + 1) * c);
        nb2 = A * ((A + 1) + (A - 1) * c - sqA2alpha);
        na0 = (A + 1) - (A - 1) * c + sqA2alpha;
        na1 = 2 * ((A - 1) - (A + 1) * c);
        na2 = (A + 1) - (A - 1) * c - sqA2alpha;
        break;
    // At 0 dB A is 1, numerator and denominator match, and the section passes its input through.
    case Kind::peak:
        nb0 = 1 + alpha * A;
        nb1 = -2 * c;
        nb2 = 1 - alpha * A;
        na0 = 1 + alpha / A;
        na1 = -2 * c;
        na2 = 1 - alpha / A;
        break;
    case Kind::highPass:
        nb0 = (1 + c) / 2;
        nb1 = -(1 + c);
        nb2 = (1 + c) / 2;
        na0 = 1 + alpha;
        na1 = -2 * c;
        na2 = 1 - alpha;
        break;
    case Kind::lowPass:
        nb0 = (1 - c) / 2;
        nb1 = 1 - c;
        nb2 = (1 - c) / 2;
        na0 = 1 + alpha;
        na1 = -2 * c;
        na2 = 1 - alpha;
        break;
    case Kind::bandPass:
        nb0 = alpha;
        nb1 = 0;
        nb2 = -alpha;
        na0 = 1 + alpha;
        na1 = -2 * c;
        na2 = 1 - alpha;
        break;
    }
    // Dividing by a0 here is what lets process leave it out. The states keep their initial 0.
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}

void Biquad::run(std::vector<float>& buffer) noexcept {
    for (float& x : buffer) {
        x = static_cast<float>(process(static_cast<double>(x)));
    }
}

void tone(std::vector<float>& buffer, const Equalizer& eq, double highPassHz, double lowPassHz) {
    using Band = Equalizer::Band;
    struct BandFilter {
        Band band;
        Biquad::Kind kind;
        double frequency;
        double q;
    };
    static constexpr BandFilter bands[] = {
        {Band::bass, Biquad::Kind::lowShelf, 100, 0.707},
        {Band::body, Biquad::Kind::peak, 250, 1.1},
        {Band::clack, Biquad::Kind::peak, 1200, 1.1},
        {Band::click, Biquad::Kind::peak, 3500, 1.1},
        {Band::air, Biquad::Kind::highShelf, 9000, 0.707},
    };
    // Room for the high-pass, five bands and the low-pass. Stages are filled in the order the
    // samples pass through them, and the unused ones at the end are never run.
    Biquad stages[7];
    std::size_t count = 0;
    if (highPassHz > 15) {
        stages[count++] = Biquad(Biquad::Kind::highPass, highPassHz, 0.707, 0, sampleRate);
    }
    for (const BandFilter& b : bands) {
        // A band missing from the map counts the same as one at 0 dB: it takes no stage.
        auto it = eq.gains.find(b.band);
        if (it != eq.gains.end() && it->second != 0) {
            stages[count++] =
                Biquad(b.kind, b.frequency, b.q, static_cast<double>(it->second), sampleRate);
        }
    }
    if (lowPassHz < 19000) {
        stages[count++] = Biquad(Biquad::Kind::lowPass, lowPassHz, 0.707, 0, sampleRate);
    }
    if (count == 0) {
        return;
    }
    // The stage count is a template argument of cascade, so each count needs its own call. Only 7
    // can reach the default.
    switch (count) {
    case 1:
        cascade<1>(stages, buffer);
        break;
    case 2:
        cascade<2>(stages, buffer);
        break;
    case 3:
        cascade<3>(stages, buffer);
        break;
    case 4:
        cascade<4>(stages, buffer);
        break;
    case 5:
        cascade<5>(stages, buffer);
        break;
    case 6:
        cascade<6>(stages, buffer);
        break;
    default:
        cascade<7>(stages, buffer);
        break;
    }
}

void transient(std::vector<float>& buffer, double attackDb, double sustainDb) {
    if (attackDb == 0 && sustainDb == 0) {
        return;
    }
    const double aG = dbToGain(attackDb);
    const double sG = dbToGain(sustainDb);
    // The fast follower climbs and falls sooner than the slow one, so it leads while a stroke
    // rises and drops below the slow one while the stroke decays. The sign of their difference
    // tells attack from decay.
    const double fastAttack = follower(0.5), fastRelease = follower(20);
    const double slowAttack = follower(15), slowRelease = follower(60);
    double fast = 0, slow = 0;
    for (float& sample : buffer) {
        const double x = static_cast<double>(sample);
        const double a = std::fabs(x);
        fast += (a - fast) * (a > fast ? fastAttack : fastRelease);
        slow += (a - slow) * (a > slow ? slowAttack : slowRelease);
        // The floor keeps silence from dividing 0 by 0.
        const double d = std::max(1e-9, std::max(fast, slow));
        // At most one of the two terms is non-zero, and its share is between 0 and 1. With
        // attackDb 6, fast 0.8 and slow 0.2, the share is 0.75 and the gain is 1 + 0.995 x 0.75,
        // about 1.75.
        const double gain = 1 + (aG - 1) * std::max(0.0, fast - slow) / d +
                            (sG - 1) * std::max(0.0, slow - fast) / d;
        sample = static_cast<float>(x * gain);
    }
}

void body(std::vector<float>& buffer, const std::vector<Mode>& modes, double mix) {
    // Written as a negated comparison so that a mix that is not a number also returns here.
    if (!(mix > 0) || modes.empty() || buffer.empty()) {
        return;
    }
    // Measured before the buffer grows and before anything is added, since the resonances are
    // scaled against the dry peak.
    const double peakIn = static_cast<double>(peakOf(buffer));
    if (!(peakIn > 0)) {
        return;
    }
    // A decay that is negative or not a number rings nothing: the mode passes its
    // input through at its gain and adds no tail.
    auto decayOf = [](const Mode& m) {
        // An infinite decay counts as 0 too, which keeps the tail length finite.
        return std::isfinite(m.decayMs) ? std::max(0.0, m.decayMs) : 0.0;
    };
    double longest = 0;
    for (const Mode& m : modes) {
        longest = std::max(longest, decayOf(m));
    }
    // After three time constants a mode has fallen to e^-3, about 5 % of its amplitude. A longest
    // decay of 40 ms adds 120 ms, or 5760 samples.
    const std::int64_t tail = samplesFromMs(3 * longest);
    const std::size_t n = buffer.size() + static_cast<std::size_t>(tail);
    // The zeros must be in place before the modes run, because ring covers only the length of its
    // input.
    buffer.resize(n, 0.0f);

    // Scratch of the thread, kept from stroke to stroke.
    thread_local std::vector<double> scratch;
    if (scratch.size() < n) {
        scratch.resize(n);
    }
    double* acc = scratch.data();
    double peakAcc = 0;
    // Six modes make a group of four, which starts the sums, and a group of two, which finishes
    // them and reports the peak. Each group overwrites peakAcc, so only the last value counts.
    for (std::size_t first = 0; first < modes.size(); first += 4) {
        const std::size_t group = std::min<std::size_t>(4, modes.size() - first);
        Resonator rs[4];
        for (std::size_t k = 0; k < group; ++k) {
            const Mode& m = modes[first + k];
            // The factor per sample that reaches 1/e after decayMs: 10 ms is 480 samples and gives
            // about 0.9979. A decay of 0 gives exp of minus infinity, so r is 0 and only the input
            // term remains.
            const double r = std::exp(-1 / (decayOf(m) / 1000 * sampleRate));
            // Held to 0.45 of the sample rate, below the 24 kHz limit where a mode would fold back
            // to a lower pitch.
            const double w = std::min(21600.0, m.frequency) * twoPi / sampleRate;
            const double g = dbToGain(m.gainDb);
            rs[k] = {2 * r * std::cos(w), r * r, g * (1 - r)};
        }
        const bool isFirst = first == 0;
        const bool isLast = first + group == modes.size();
        switch (group) {
        case 1:
            peakAcc = ring<1>(rs, buffer, acc, isFirst, isLast);
            break;
        case 2:
            peakAcc = ring<2>(rs, buffer, acc, isFirst, isLast);
            break;
        case 3:
            peakAcc = ring<3>(rs, buffer, acc, isFirst, isLast);
            break;
        default:
            peakAcc = ring<4>(rs, buffer, acc, isFirst, isLast);
            break;
        }
    }
    // Scales the summed modes to peak at mix x peakIn: with an input peak of 0.8, a mix of 0.5 and
    // a sum peaking at 0.2, k is 2 and the resonances peak at 0.4. The dry signal is kept, so the
    // total can exceed the input peak.
    const double k = peakAcc > 0 ? mix * peakIn / peakAcc : 0;
    for (std::size_t i = 0; i < n; ++i) {
        buffer[i] = static_cast<float>(static_cast<double>(buffer[i]) + acc[i] * k);
    }
    // Render threads live long: what an unusually long ring-out needed is given back.
    if (scratch.size() > (std::size_t{1} << 16)) {
        // Swapping with an empty vector frees the memory; clear would keep the capacity.
        std::vector<double>().swap(scratch);
    }
}

void damping(std::vector<float>& buffer, double amount, double startMs) {
    if (!(amount > 0) || buffer.empty()) {
        return;
    }
    const std::int64_t start = samplesFromMs(startMs);
    const double a = std::min(1.0, amount);
    // The cutoff falls from 20 kHz towards 2 kHz as the amount goes from 0 to 1; 0.5 gives about
    // 6325 Hz.
    const double fc = 20000 * std::pow(0.1, a);
    const double p = std::exp(-twoPi * fc / sampleRate);
    // The decay constant shrinks from 200 ms to 8 ms over the same range, here in samples; 0.5
    // gives 104 ms, or 4992 samples.
    const double tau = (200 - 192 * a) / 1000 * sampleRate;
    // exp(-m/tau) as exp(-(block start)/tau) x exp(-(offset in block)/tau): two
    // correctly rounded factors instead of one exp per sample.
    constexpr std::int64_t block = 64;
    double steps[block];
    for (std::int64_t k = 0; k < block; ++k) {
        steps[k] = std::exp(-static_cast<double>(k) / tau);
    }
    const auto count = static_cast<std::int64_t>(buffer.size());
    // Before the start the samples stay and the low-pass only follows them.
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, count);
    // Starting from the last untouched sample keeps the low-pass from having to climb from 0 in
    // the middle of the sound.
    double lp = from > 0 ? static_cast<double>(buffer[static_cast<std::size_t>(from - 1)]) : 0.0;
    // m counts samples from the start time, not from the buffer's beginning. A start of -48
    // samples gives m = 48 at the first sample, so the crossfade is already half done. A start
    // past the end leaves nothing for the loop.
    std::int64_t m = from - start;
    std::int64_t within = m % block;
    double blockStart = std::exp(-static_cast<double>(m - within) / tau);
    for (std::int64_t i = from; i < count; ++i, ++m) {
        if (within == block) {
            within = 0;
            // Computed afresh from m for each block, so rounding errors do not build up along the
            // buffer.
            blockStart = std::exp(-static_cast<double>(m) / tau);
        }
        float& sample = buffer[static_cast<std::size_t>(i)];
        const double x = static_cast<double>(sample);
        lp = lp + (x - lp) * (1 - p);
        const double e = blockStart * steps[within++];
        // 96 samples are 2 ms. At m = 0 the fade is 0 and the sample is unchanged, so the stage
        // enters without a click.
        const double fade = std::min(1.0, static_cast<double>(m) / 96);
        sample = static_cast<float>(lp * e * fade + x * (1 - fade));
    }
}

void drive(std::vector<float>& buffer, double amount) {
    if (!(amount > 0) || buffer.empty()) {
        return;
    }
    const double k = 1 + 4 * amount;
    // Dividing by tanh(k) brings an input of 1 back to 1. With amount 0.5, k is 3 and a steady 0.5
    // becomes about 0.91.
    const double N = std::tanh(k);
    double prev = 0;
    for (float& sample : buffer) {
        const double x = static_cast<double>(sample);
        // Averages the curve at the midpoint between two input samples and at the current one, a
        // simple form of twofold oversampling that softens the harshest harmonics.
        sample =
            static_cast<float>(0.5 * (std::tanh(k * (prev + x) / 2) / N + std::tanh(k * x) / N));
        // The unsaturated input is kept, since the next midpoint lies between two inputs.
        prev = x;
    }
}

double levelGain(std::span<const float> buffer, double targetDb, double ceilingDb, float peak) {
    if (buffer.empty()) {
        return 1;
    }
    // 1920 samples are 40 ms; a shorter buffer is averaged over its own length.
    const std::size_t n = std::min<std::size_t>(buffer.size(), 1920);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float sq = buffer[i] * buffer[i];
        sum += static_cast<double>(sq);
    }
    const double rms = std::sqrt(sum / static_cast<double>(n));
    // Near silence is left alone, as the division below would give a huge or infinite gain.
    if (rms <= 1e-7) {
        return 1;
    }
    double g = dbToGain(targetDb) / rms;
    const double p = static_cast<double>(peak) * g;
    const double c = dbToGain(ceilingDb);
    // The ceiling wins over the target. With rms 0.1, target -14 dB, peak 0.9 and ceiling -1 dB, g
    // is first about 2.0 and the peak would reach 1.8; g is then lowered to about 0.99.
    if (c < p) {
        g = g * c / p;
    }
    return g;
}

void level(std::vector<float>& buffer, double targetDb, double ceilingDb) {
    const double g = levelGain(buffer, targetDb, ceilingDb, peakOf(buffer));
    if (g == 1) {
        return;
    }
    for (float& sample : buffer) {
        sample = static_cast<float>(static_cast<double>(sample) * g);
    }
}

std::size_t trimTail(std::span<float> buffer, double floorDb, float peak) {
    // Only the factor is rounded to 32 bits; the threshold and the test are 64-bit.
    const double threshold =
        static_cast<double>(peak) * static_cast<double>(static_cast<float>(dbToGain(floorDb)));
    // The buffer's size stands for nothing found, as no index can equal it.
    std::size_t last = buffer.size();
    for (std::size_t i = buffer.size(); i-- > 0;) {
        // Strictly above, so a silent buffer with its threshold of 0 finds nothing and becomes
        // empty.
        if (static_cast<double>(std::fabs(buffer[i])) > threshold) {
            last = i;
            break;
        }
    }
    if (last == buffer.size()) {
        return 0;
    }
    // With 1000 samples and the last loud one at 500, 692 are kept and the fade covers 500 to 691.
    const std::size_t n = std::min(buffer.size(), last + 192);
    if (n >= 3) {
        // At most a third of the kept length fades, so a short sound keeps its beginning: 300
        // samples fade over 100. Fewer than 3 samples are kept without a fade.
        const std::size_t f = std::min<std::size_t>(192, n / 3);
        for (std::size_t j = 0; j < f; ++j) {
            // j counts back from the end, so the last sample is multiplied by 0.
            buffer[n - 1 - j] *= static_cast<float>(j) / static_cast<float>(f);
        }
    }
    return n;
}

void trimTail(std::vector<float>& buffer, double floorDb) {
    // The span form fades first and only returns a length; the resize does the cutting.
    buffer.resize(trimTail(std::span<float>(buffer), floorDb, peakOf(buffer)));
}

std::int64_t onset(std::span<const float> buffer, float peak) {
    if (!(peak > 0)) {
        return 0;
    }
    const float threshold = 0.3f * peak;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (std::fabs(buffer[i]) >= threshold) {
            return static_cast<std::int64_t>(i);
        }
    }
    // Reached when the given peak is so far above the buffer's own that no sample comes to 0.3 of
    // it.
    return 0;
}

std::int64_t onset(const std::vector<float>& buffer) {
    return onset(buffer, peakOf(buffer));
}

std::int64_t resampledLength(std::int64_t count, double semitones) {
    // A shift that is not a number has no meaningful pitch: the take stays as it is.
    if (keepsPitch(semitones, count)) {
        return count;
    }
    // The reading step per output sample: 12 semitones give 2, so 48000 samples become 24000; -12
    // give 0.5 and 96000.
    const double ratio = std::exp2(semitones / 12);
    // A shift so far down that the ratio underflows would need an endless buffer.
    if (!(ratio > 0)) {
        return 0;
    }
    return std::max<std::int64_t>(0, truncated(static_cast<double>(count) / ratio));
}

void resample(std::span<const float> buffer, double semitones, std::span<float> out) {
    const auto inCount = static_cast<std::int64_t>(buffer.size());
    if (keepsPitch(semitones, inCount)) {
        // out must be no longer than the input here, as the copy takes its length from out.
        std::copy_n(buffer.begin(), out.size(), out.begin());
        return;
    }
    const double ratio = std::exp2(semitones / 12);
    const float* x = buffer.data();
    // Neighbours outside the input are 0.
    const auto at = [&](std::int64_t k) { return k >= 0 && k < inCount ? x[k] : 0.0f; };
    const auto count = static_cast<std::int64_t>(out.size());
    for (std::int64_t i = 0; i < count; ++i) {
        // Computed from i each time rather than summed up, so the position does not drift over a
        // long buffer.
        const double pos = static_cast<double>(i) * ratio;
        // pos < input count; the bound only guards the reads against rounding.
        const auto i0 = std::min(static_cast<std::int64_t>(pos), inCount - 1);
        const auto t = static_cast<float>(pos - static_cast<double>(i0));
        float xm1, x0, x1, x2;
        // Away from both ends the four neighbours exist and are read without the bounds test in
        // at.
        if (i0 >= 1 && i0 + 2 < inCount) {
            xm1 = x[i0 - 1];
            x0 = x[i0];
            x1 = x[i0 + 1];
            x2 = x[i0 + 2];
        } else {
            xm1 = at(i0 - 1);
            x0 = at(i0);
            x1 = at(i0 + 1);
            x2 = at(i0 + 2);
        }
        // Cubic coefficients of a curve that passes through x0 at t = 0 and x1 at t = 1. For
        // neighbours 0, 0, 1, 1 they are 0.5, 1.5 and -1, and t = 0.5 gives 0.5.
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        const float y = ((c3 * t + c2) * t + c1) * t + x0;
        // A position right on a sample returns that sample, even if a neighbour is not finite and
        // would spoil the polynomial.
        out[static_cast<std::size_t>(i)] = t == 0 ? x0 : y;
    }
}

std::vector<float> resample(const std::vector<float>& buffer, double semitones, std::int64_t most) {
    // Capped before the allocation, so a deep downward shift reserves only what is wanted. most
    // must not be negative, since clamp needs its bounds in order.
    const std::int64_t count =
        std::clamp<std::int64_t>(resampledLength(std::ssize(buffer), semitones), 0, most);
    std::vector<float> out(static_cast<std::size_t>(count));
    resample(buffer, semitones, out);
    return out;
}

} // namespace tessul::DSP
