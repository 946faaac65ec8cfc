#include "Keystroke.h"

#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tessul::packs {
namespace {

constexpr double kFs = kRate;
constexpr double kPi = std::numbers::pi;

size_t samplesOf(double ms) {
    return static_cast<size_t>(ms * kFs / 1000.0);
}

// Second-order sections (the usual cookbook forms), run in 64-bit floats.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad make(double hz, double q, bool high, bool band = false) {
        const double w = 2.0 * kPi * hz / kFs;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (band) {
            f.b0 = alpha / a0;
            f.b1 = 0;
            f.b2 = -alpha / a0;
        } else if (high) {
            f.b0 = (1.0 + c) / 2.0 / a0;
            f.b1 = -(1.0 + c) / a0;
            f.b2 = f.b0;
        } else {
            f.b0 = (1.0 - c) / 2.0 / a0;
            f.b1 = (1.0 - c) / a0;
            f.b2 = f.b0;
        }
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void run(std::vector<double>& v) {
        for (double& s : v) {
            s = run(s);
        }
    }
};

// A raised-cosine force pulse of unit area (times `area`) starting at `atMs`: the
// longer the contact, the less it excites the high resonances.
void addPulse(std::vector<double>& ex, double atMs, double widthMs, double area) {
    const double start = atMs * kFs / 1000.0;
    const double width = std::max(widthMs * kFs / 1000.0, 1.0);
    const auto first = static_cast<size_t>(std::floor(start));
    const auto last = std::min(ex.size(), static_cast<size_t>(std::ceil(start + width)) + 1);
    double sum = 0;
    std::vector<double> shape;
    for (size_t n = first; n < last; ++n) {
        const double t = (static_cast<double>(n) - start) / width;
        const double v = t <= 0 || t >= 1 ? 0.0 : 0.5 * (1.0 - std::cos(2.0 * kPi * t));
        shape.push_back(v);
        sum += v;
    }
    if (sum <= 0) {
        if (first < ex.size()) {
            ex[first] += area;
        }
        return;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        ex[first + i] += area * shape[i] / sum;
    }
}

// Band-limited noise with an exponential envelope: the rough part of a contact.
void addNoise(std::vector<double>& out, Random& rng, double atMs, double lengthMs, double decayMs,
              double loHz, double hiHz, double gain) {
    Biquad hp = Biquad::make(loHz, 0.707, true);
    Biquad lp = Biquad::make(hiHz, 0.707, false);
    const size_t first = samplesOf(atMs);
    const size_t n = samplesOf(lengthMs);
    for (size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) * 1000.0 / kFs;
        const double env = std::exp(-t / decayMs) * std::min(1.0, t / 0.1);
        out[first + i] += gain * env * lp.run(hp.run(rng.noise()));
    }
}

// Adds the response of `modes` to the force `ex` into `out`.
void resonate(std::vector<double>& out, const std::vector<double>& ex,
              const std::vector<Mode>& modes) {
    const auto it = std::find_if(ex.begin(), ex.end(), [](double v) { return v != 0.0; });
    if (it == ex.end()) {
        return;
    }
    const auto first = static_cast<size_t>(it - ex.begin());
    for (const Mode& m : modes) {
        if (m.gain == 0.0 || m.hz <= 0 || m.hz >= kFs / 2) {
            continue;
        }
        const double w = 2.0 * kPi * m.hz / kFs;
        const double r = std::pow(10.0, -3.0 / (m.t60Ms * kFs / 1000.0));
        const double a1 = 2.0 * r * std::cos(w);
        const double a2 = r * r;
        const double b = m.gain * std::sin(w);
        double y1 = 0, y2 = 0;
        for (size_t n = first; n < out.size(); ++n) {
            const double y = a1 * y1 - a2 * y2 + b * ex[n];
            y2 = y1;
            y1 = y;
            out[n] += y;
        }
    }
}

std::vector<Mode> drawCloud(const ModeCloud& c, Random& rng) {
    std::vector<Mode> modes;
    for (int i = 0; i < c.count; ++i) {
        const double pos = c.count == 1 ? 0.5 : static_cast<double>(i) / (c.count - 1);
        const double step = c.count == 1 ? 0.0 : std::log2(c.hiHz / c.loHz) / (c.count - 1);
        const double octave =
            std::log2(c.loHz) + pos * std::log2(c.hiHz / c.loHz) + rng.uniform(-0.35, 0.35) * step;
        const double hz = std::exp2(octave);
        const double octavesUp = octave - std::log2(c.loHz);
        Mode m;
        m.hz = hz;
        // Higher modes lose their energy faster.
        m.t60Ms = c.t60HiMs * std::pow(c.t60LoMs / c.t60HiMs, pos) * rng.uniform(0.85, 1.15);
        m.gain = c.gain * std::pow(10.0, c.tiltDb * octavesUp / 20.0) * rng.uniform(0.6, 1.4);
        modes.push_back(m);
    }
    return modes;
}

// One key's view of shared modes. A mode's shape changes sign across the plate and
// the case, so a key struck on the far side of a node drives it in opposite phase.
std::vector<Mode> vary(const std::vector<Mode>& modes, Random& rng, double hzSpread, double gainLo,
                       double gainHi, double hzScale = 1.0, double t60Scale = 1.0) {
    std::vector<Mode> out = modes;
    for (Mode& m : out) {
        m.hz *= hzScale * rng.uniform(1.0 - hzSpread, 1.0 + hzSpread);
        m.gain *= rng.uniform(gainLo, gainHi) * (rng.uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0);
        m.t60Ms *= t60Scale * rng.uniform(0.9, 1.1);
    }
    return out;
}

} // namespace

uint64_t Random::next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Random::uniform(double lo, double hi) {
    const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * unit;
}

Keyboard makeKeyboard(const KeyboardModel& model) {
    Random rng(model.seed);
    Keyboard k;
    k.model = model;
    k.keycap = drawCloud(model.keycap, rng);
    k.body = drawCloud(model.body, rng);
    k.plate = drawCloud(model.plate, rng);
    k.clickLeaf = drawCloud(model.clickLeaf, rng);
    return k;
}

std::vector<float> synthesise(const Keyboard& board, const KeyShape& shape, bool release,
                              uint64_t variant, double peakDb) {
    const KeyboardModel& m = board.model;
    Random rng(m.seed * 0x100000001B3ULL + variant * 2 + (release ? 1 : 0));
    const size_t n = samplesOf(750);
    std::vector<double> out(n, 0.0);
    std::vector<double> exCap(n, 0.0), exBody(n, 0.0), exPlate(n, 0.0), exSpring(n, 0.0),
        exClick(n, 0.0), exWire(n, 0.0);

    const double pre = 1.5;
    const double strength = rng.uniform(0.85, 1.15);
    const double pulse = m.pulseMs * shape.weight * rng.uniform(0.9, 1.1) / std::sqrt(strength);

    double hit = pre; // bottom-out, or top-out for a release
    if (m.switchKind == SwitchKind::clicky) {
        const double click = release ? pre + rng.uniform(0.6, 1.6) : pre;
        const double g = m.clickGain * rng.uniform(0.85, 1.15) * (release ? 0.45 : 1.0);
        addPulse(exClick, click, 0.04, g);
        addPulse(exPlate, click, 0.08, 0.25 * g);
        addPulse(exBody, click, 0.08, 0.15 * g);
        addPulse(exSpring, click, 0.05, 0.5 * g);
        if (!release) {
            hit = pre + m.clickLeadMs * rng.uniform(0.8, 1.2);
        }
    } else if (m.switchKind == SwitchKind::tactile && !release) {
        const double g = m.tactileGain * rng.uniform(0.8, 1.2);
        addPulse(exCap, pre, 1.2, g);
        addPulse(exBody, pre, 1.2, g);
        hit = pre + rng.uniform(3.5, 5.0);
    }
    if (release) {
        // The stem slides back up for a moment before it meets the housing's top.
        hit = pre + 1.5;
    }
    if (m.scratch > 0) {
        addNoise(out, rng, pre, std::max(hit - pre, 1.5), 2.0, 2500, 7000, m.scratch * strength);
    }

    const double force = strength * (release ? m.releaseGain : 1.0);
    addPulse(exCap, hit, pulse * (release ? 0.8 : 1.0), force);
    addPulse(exBody, hit, pulse * 1.2, force * (release ? 0.4 : 1.0));
    addPulse(exPlate, hit, pulse, force * (release ? 0.5 : 1.0));
    addPulse(exSpring, hit, 0.1, force * rng.uniform(0.7, 1.3) * (release ? 0.7 : 1.0));
    // The stem strikes the housing floor and the cap's skirt follows: a second,
    // weaker contact.
    const double second = hit + rng.uniform(0.3, 1.2);
    const double secondGain = force * rng.uniform(0.15, 0.4);
    addPulse(exCap, second, pulse, secondGain);
    addPulse(exBody, second, pulse, 0.5 * secondGain);
    addNoise(out, rng, hit, 12.0, m.contactMs, m.noiseLoHz, m.noiseHiHz, m.contactNoise * force);
    addNoise(out, rng, hit, m.roomT60Ms, m.roomT60Ms / 6.9, 300, 9000, m.roomGain * force);
    // The stem and cap chatter in their housings for a few milliseconds after the
    // landing: short, weak knocks that make the attack ragged.
    const int knocks = 2 + static_cast<int>(rng.uniform(0.0, 2.99));
    for (int k = 0; k < knocks; ++k) {
        const double at = hit + rng.uniform(1.5, 8.0);
        const double g = force * m.chatter * rng.uniform(0.3, 1.0);
        addPulse(exCap, at, 0.1, g);
        addPulse(exPlate, at, 0.1, 0.5 * g);
    }

    if (shape.stabilised) {
        // A long cap never lands flat: its far end bottoms out a little later.
        const double far = hit + rng.uniform(0.5, 3.0);
        const double farGain = force * rng.uniform(0.4, 1.0);
        addPulse(exCap, far, pulse, farGain);
        addPulse(exBody, far, pulse * 1.2, farGain);
        double t = hit + rng.uniform(0.4, 1.5);
        const int ticks = 2 + static_cast<int>(rng.uniform(0.0, 3.99));
        double g = m.rattleGain * force * (release ? 0.7 : 1.0);
        for (int k = 0; k < ticks; ++k) {
            addPulse(exWire, t, 0.05, g * rng.uniform(0.5, 1.0));
            addPulse(exBody, t, 0.1, 0.3 * g);
            t += rng.uniform(1.0, 4.5);
            g *= 0.65;
        }
    }

    const double capT60 = shape.capScale < 1.0 ? 1.3 : 1.0;
    // Each key has its own cap (rows differ in height and angle) and its own place
    // on the plate and in the case, so it speaks through the shared modes unevenly.
    resonate(out, exCap, vary(board.keycap, rng, 0.08, 0.6, 1.4, shape.capScale, capT60));
    resonate(out, exBody, vary(board.body, rng, 0.01, 0.25, 1.75));
    resonate(out, exPlate, vary(board.plate, rng, 0.01, 0.25, 1.75));
    resonate(out, exClick, vary(board.clickLeaf, rng, 0.03, 0.7, 1.3));

    std::vector<Mode> low;
    Mode thump = m.thump;
    thump.hz *= rng.uniform(0.9, 1.1);
    thump.gain *= rng.uniform(0.6, 1.4) * shape.weight * (release ? 0.2 : 1.0);
    low.push_back(thump);
    if (shape.hollowHz > 0) {
        // Where along the cap the finger lands changes which shell modes speak.
        const double hz = shape.hollowHz * rng.uniform(0.92, 1.08);
        low.push_back({hz, rng.uniform(50, 90), m.hollowGain * rng.uniform(0.6, 1.4)});
        low.push_back({hz * rng.uniform(2.1, 2.5), rng.uniform(35, 60),
                       m.hollowGain * rng.uniform(0.2, 0.8)});
    }
    resonate(out, exBody, low);

    const double ping = m.spring.hz * rng.uniform(0.95, 1.05);
    resonate(out, exSpring,
             {{ping, m.spring.t60Ms, m.spring.gain},
              {ping * 2.76, m.spring.t60Ms * 0.7, 0.5 * m.spring.gain},
              {ping * 5.40, m.spring.t60Ms * 0.5, 0.25 * m.spring.gain}});

    std::vector<Mode> wire;
    for (int i = 0; i < 3; ++i) {
        wire.push_back({rng.uniform(2200, 5200), rng.uniform(15, 40), 1.0});
    }
    resonate(out, exWire, wire);

    Biquad lp = Biquad::make(m.lowPassHz, 0.707, false);
    Biquad dc = Biquad::make(25.0, 0.707, true);
    lp.run(out);
    dc.run(out);

    double peak = 0;
    for (double v : out) {
        peak = std::max(peak, std::fabs(v));
    }
    if (peak <= 0) {
        return {};
    }
    // Cut where the tail has died away (well below what any check or trim looks at)
    // and fade the last milliseconds so that the cut never clicks.
    size_t last = 0;
    for (size_t i = out.size(); i-- > 0;) {
        if (std::fabs(out[i]) > peak * std::pow(10.0, -70.0 / 20.0)) {
            last = i;
            break;
        }
    }
    out.resize(std::min(out.size(), last + samplesOf(2)));
    return finished(std::move(out), samplesOf(5), peak, peakDb);
}

} // namespace tessul::packs
