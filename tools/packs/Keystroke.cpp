#include "Keystroke.h"

#include "Fft.h"
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <complex>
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

    static Biquad make(double hz, double q, bool high) {
        const double w = 2.0 * kPi * hz / kFs;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (high) {
            f.b0 = (1.0 + c) / 2.0 / a0;
            f.b1 = -(1.0 + c) / a0;
        } else {
            f.b0 = (1.0 - c) / 2.0 / a0;
            f.b1 = (1.0 - c) / a0;
        }
        f.b2 = f.b0;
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

// The force on one part over the whole recording; resonating it only needs to look
// at the stretch where it is not zero.
struct Drive {
    std::vector<double> force;
    size_t first = SIZE_MAX;
    size_t last = 0;

    explicit Drive(size_t n) : force(n, 0.0) {}
    void add(size_t at, double v) {
        if (at >= force.size() || v == 0.0) {
            return;
        }
        force[at] += v;
        first = std::min(first, at);
        last = std::max(last, at);
    }
};

// One contact force as samples from sample `start` on.
struct Force {
    size_t start = 0;
    std::vector<double> samples;
};

// A Hertz contact of about `durationMs` starting at `atMs` whose force integral is
// `impulse`. The smooth part follows the Hertz law (force growing as the 3/2 power
// of the indentation, very nearly sin^1.5 in time), shared by the few faces that
// meet (the stem's edges, the cap's skirt), never quite at once nor equally stiff,
// so that the spectral nulls of one pulse are filled by the others. The share
// `rough` comes as micro-impacts of the surfaces' asperities, spread over the
// contact as the force is, each a sample or so long, which carry the contact far
// above 1 / duration.
Force contact(Random& rng, double atMs, double durationMs, double impulse, double rough) {
    struct Face {
        double start, width, share;
    };
    const double start = atMs * kFs / 1000.0;
    const double width = std::max(durationMs * kFs / 1000.0, 0.5);
    std::vector<Face> faces;
    double end = start;
    for (int k = 0; k < 3; ++k) {
        Face face{start + (k == 0 ? 0.0 : rng.uniform(0.0, 0.25) * width),
                  width * rng.uniform(0.75, 1.25), rng.uniform(0.5, 1.5)};
        end = std::max(end, face.start + face.width);
        faces.push_back(face);
    }
    Force f;
    f.start = static_cast<size_t>(std::floor(start));
    const auto length = static_cast<size_t>(std::ceil(end)) + 2 - f.start;
    f.samples.assign(length, 0.0);
    const auto shape = [&](double n) {
        double v = 0;
        for (const Face& face : faces) {
            const double t = (n - face.start) / face.width;
            v +=
                t <= 0 || t >= 1 ? 0.0 : face.share * std::pow(std::sin(kPi * t), 1.5) / face.width;
        }
        return v;
    };
    double sum = 0;
    for (size_t i = 0; i < length; ++i) {
        f.samples[i] = shape(static_cast<double>(f.start + i));
        sum += f.samples[i];
    }
    if (sum <= 0) {
        f.samples[1] = 1.0;
        sum = 1.0;
    }
    for (double& v : f.samples) {
        v *= (1.0 - rough) * impulse / sum;
    }
    if (rough > 0) {
        // About one asperity every 20 microseconds of contact.
        const int count = std::max(4, static_cast<int>(durationMs / 0.02));
        std::vector<std::pair<double, double>> hits;
        double total = 0;
        for (int k = 0; k < count; ++k) {
            const double at = start + rng.uniform(0.0, 1.0) * (end - start);
            const double w = shape(at) * -std::log(1.0 - rng.uniform(0.0, 0.999));
            hits.emplace_back(at - static_cast<double>(f.start), w);
            total += w;
        }
        for (const auto& [at, w] : hits) {
            if (total <= 0) {
                break;
            }
            const auto i = static_cast<size_t>(at);
            const double frac = at - static_cast<double>(i);
            const double v = rough * impulse * w / total;
            f.samples[i] += v * (1.0 - frac);
            f.samples[i + 1] += v * frac;
        }
    }
    return f;
}

void deposit(Drive& d, const Force& f, double weight) {
    for (size_t i = 0; i < f.samples.size(); ++i) {
        d.add(f.start + i, weight * f.samples[i]);
    }
}

// The desk and the room reverberate what the keyboard radiates: the keystroke
// convolved with exponentially decaying noise, the impulse response of a diffuse
// field whose modes are far too dense to draw one by one. The walls and the air take
// the highs, so the tail is darker than the keystroke above `hiHz`. `gain` is the
// reverberant level relative to the direct sound.
void reverberate(std::vector<double>& out, Random& rng, double t60Ms, double hiHz, double gain) {
    if (gain <= 0 || out.empty()) {
        return;
    }
    std::vector<double> ir(samplesOf(1.5 * t60Ms) + 1, 0.0);
    Biquad hp = Biquad::make(200, 0.707, true);
    Biquad lp = Biquad::make(hiHz, 0.707, false);
    const double rate = 6.91 / (t60Ms / 1000.0);
    double energy = 0;
    for (size_t i = 0; i < ir.size(); ++i) {
        const double t = static_cast<double>(i) / kFs;
        // The first reflections, off the desk, arrive after a millisecond or so.
        const double env = std::exp(-rate * t) * std::min(1.0, t * 1000.0);
        ir[i] = lp.run(hp.run(env * rng.gaussian()));
        energy += ir[i] * ir[i];
    }
    // Only the part of the keystroke that still sounds needs reverberating.
    double peak = 0;
    for (double v : out) {
        peak = std::max(peak, std::fabs(v));
    }
    size_t used = out.size();
    while (used > 0 && std::fabs(out[used - 1]) <= peak * 1e-5) {
        --used;
    }
    size_t size = 1;
    while (size < used + ir.size()) {
        size <<= 1;
    }
    // Both real signals go through one transform, the keystroke as its real part
    // and the response as its imaginary part, and are told apart by symmetry.
    std::vector<std::complex<double>> z(size);
    const double scale = gain / std::sqrt(energy);
    for (size_t i = 0; i < size; ++i) {
        z[i] = {i < used ? out[i] : 0.0, i < ir.size() ? ir[i] * scale : 0.0};
    }
    fft(z);
    std::vector<std::complex<double>> product(size);
    for (size_t k = 0; k < size; ++k) {
        const std::complex<double> zk = z[k];
        const std::complex<double> zm = std::conj(z[(size - k) % size]);
        const std::complex<double> x = 0.5 * (zk + zm);
        const std::complex<double> d = zk - zm; // 2i times the response's transform
        const std::complex<double> h(0.5 * d.imag(), -0.5 * d.real());
        product[k] = {x.real() * h.real() - x.imag() * h.imag(),
                      x.real() * h.imag() + x.imag() * h.real()};
    }
    fft(product, true);
    for (size_t i = 0; i < out.size() && i < size; ++i) {
        out[i] += product[i].real();
    }
}

// Adds the response of `modes` to the force `d` into `out`. Each mode runs only as
// long as the force lasts and then until it has fallen by 90 dB. Modes go four at a
// time, neighbours in frequency and so in decay, whose recursions are independent
// and so keep the processor busy.
void resonate(std::vector<double>& out, const Drive& d, const std::vector<Mode>& modes) {
    if (d.first > d.last) {
        return;
    }
    constexpr size_t kLanes = 4;
    std::vector<const Mode*> live;
    for (const Mode& m : modes) {
        if (m.gain != 0.0 && m.hz > 0 && m.hz < kFs / 2) {
            live.push_back(&m);
        }
    }
    const size_t driven = std::min(out.size(), d.last + 1);
    struct Lane {
        double a1 = 0, a2 = 0, b = 0, y1 = 0, y2 = 0;
        double step(double f) {
            const double y = a1 * y1 - a2 * y2 + b * f;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    for (size_t g = 0; g < live.size(); g += kLanes) {
        Lane l0, l1, l2, l3;
        Lane* lanes[kLanes] = {&l0, &l1, &l2, &l3};
        size_t end = driven;
        for (size_t l = 0; l < kLanes && g + l < live.size(); ++l) {
            const Mode& m = *live[g + l];
            const double w = 2.0 * kPi * m.hz / kFs;
            const double r = std::pow(10.0, -3.0 / (m.t60Ms * kFs / 1000.0));
            lanes[l]->a1 = 2.0 * r * std::cos(w);
            lanes[l]->a2 = r * r;
            lanes[l]->b = m.gain * std::sin(w);
            end = std::max(end, std::min(out.size(), driven + samplesOf(1.5 * m.t60Ms) + 1));
        }
        for (size_t n = d.first; n < driven; ++n) {
            const double f = d.force[n];
            out[n] += (l0.step(f) + l1.step(f)) + (l2.step(f) + l3.step(f));
        }
        for (size_t n = driven; n < end; ++n) {
            out[n] += (l0.step(0.0) + l1.step(0.0)) + (l2.step(0.0) + l3.step(0.0));
        }
    }
}

// One key's view of a board's modes. Where a key sits on the plate and in the case
// (and how its cap is shaped) decides how strongly, and in which phase, it drives
// each mode: a random amplitude of the mode's own level.
std::vector<Mode> strikeAt(const std::vector<Mode>& modes, Random& rng, double hzScale,
                           double hzSpread, double t60Scale) {
    std::vector<Mode> out = modes;
    for (Mode& m : out) {
        m.hz *= hzScale * (1.0 + hzSpread * rng.noise());
        m.gain *= rng.gaussian();
        m.t60Ms *= t60Scale;
    }
    return out;
}

// The partials of a ringing spring.
std::vector<Mode> springModes(const Spring& s, Random& rng) {
    std::vector<Mode> modes;
    const double hz = s.hz * rng.uniform(0.96, 1.04);
    for (int k = 1; k <= s.partials; ++k) {
        const double kd = k;
        const double level = s.gain * std::pow(10.0, s.partialDb * (kd - 1) / 20.0);
        modes.push_back({hz * kd * (1.0 + s.stretch * kd * kd), s.t60Ms / std::sqrt(kd),
                         level * rng.uniform(0.6, 1.4) * (rng.noise() < 0 ? -1.0 : 1.0)});
    }
    return modes;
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

double Random::gaussian() {
    // Box-Muller; one value per call keeps the sequence easy to reason about.
    const double u = 1.0 - uniform(0.0, 1.0);
    const double v = uniform(0.0, 1.0);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
}

Elastic elasticOf(Material m) {
    switch (m) {
    case Material::abs:
        return {2.3e9, 0.35};
    case Material::pbt:
        return {2.6e9, 0.39};
    case Material::pom:
        return {3.1e9, 0.35};
    case Material::polycarbonate:
        return {2.4e9, 0.37};
    case Material::aluminium:
        return {70e9, 0.33};
    case Material::brass:
        return {100e9, 0.34};
    case Material::steel:
        return {200e9, 0.29};
    case Material::silicone:
        return {10e6, 0.48};
    }
    return {};
}

double contactMs(const Impact& impact) {
    const Elastic a = elasticOf(impact.striker);
    const Elastic b = elasticOf(impact.struck);
    const double eStar = 1.0 / ((1.0 - a.poisson * a.poisson) / a.youngPa +
                                (1.0 - b.poisson * b.poisson) / b.youngPa);
    const double mass = impact.massG / 1000.0;
    const double radius = impact.radiusMm / 1000.0;
    const double speed = std::max(impact.speedMs, 1e-3);
    // A sphere on a flat (Johnson, Contact Mechanics): T = 2.87 (m^2 / (R E*^2 v))^(1/5).
    return 2.868 * std::pow(mass * mass / (radius * eStar * eStar * speed), 0.2) * 1000.0;
}

std::vector<Mode> drawModes(const Body& body, Random& rng) {
    std::vector<Mode> modes;
    if (body.gain == 0 || body.modesPerKHz <= 0 || body.hiHz <= body.loHz) {
        return modes;
    }
    const auto density = [&](double hz) { // modes per hertz
        return body.modesPerKHz / 1000.0 * std::pow(hz / 1000.0, body.densityRise);
    };
    // Level repulsion: spacings follow the Wigner surmise, as in any structure too
    // irregular for its modes to cross.
    const auto spacing = [&](double hz) {
        const double u = rng.uniform(0.0, 0.9999);
        return std::sqrt(-4.0 / kPi * std::log(1.0 - u)) / density(hz);
    };
    for (double hz = body.loHz + rng.uniform(0.0, 1.0) / density(body.loHz); hz < body.hiHz;
         hz += spacing(hz)) {
        double t60Ms = body.t60Ms * std::pow(hz / 1000.0, -body.dampingRise);
        if (body.longestMs > 0) {
            t60Ms = std::min(t60Ms, body.longestMs);
        }
        const double t60 = t60Ms / 1000.0 * rng.uniform(0.8, 1.25);
        // A mode of amplitude a and decay rate sigma radiates a^2 / (4 sigma). Spread
        // over its share 1 / density of the spectrum, the energy per hertz is that of
        // modes of amplitude `level` 100 Hz apart ringing for 100 ms, whatever the
        // body's own density and damping.
        const double sigma = 6.91 / t60;
        const double level =
            body.gain * std::pow(10.0, body.tiltDb * std::log2(hz / 1000.0) / 20.0);
        const double a = level * std::sqrt(sigma / 69.1 * 0.01 / density(hz));
        modes.push_back({hz, t60 * 1000.0, a});
    }
    return modes;
}

Keyboard makeKeyboard(const KeyboardModel& model) {
    Random rng(model.seed);
    Keyboard k;
    k.model = model;
    k.keycap = drawModes(model.keycap, rng);
    k.switchBody = drawModes(model.switchBody, rng);
    k.plate = drawModes(model.plate, rng);
    k.caseBody = drawModes(model.caseBody, rng);
    k.clickLeaf = drawModes(model.clickLeaf, rng);
    return k;
}

std::vector<float> synthesise(const Keyboard& board, const KeyShape& shape, bool release,
                              uint64_t variant, double peakDb) {
    const KeyboardModel& m = board.model;
    Random rng(m.seed * 0x100000001B3ULL + variant * 2 + (release ? 1 : 0));
    const size_t n = samplesOf(750);
    std::vector<double> out(n, 0.0);
    Drive cap(n), sw(n), plate(n), body(n), spring(n), leaf(n), wire(n);

    const double pre = 1.5;
    const double strength = rng.uniform(0.85, 1.15);
    // Cap and stem land with a momentum of their mass times the speed of the stroke.
    Impact landing = release ? m.topOut : m.bottomOut;
    landing.massG *= shape.weight;
    landing.speedMs *= strength;
    const double landingMs = contactMs(landing) * rng.uniform(0.9, 1.1);
    const double force = strength * shape.weight * (release ? m.releaseGain : 1.0);

    double hit = pre; // bottom-out, or top-out for a release
    if (m.switchKind == SwitchKind::clicky) {
        const double at = release ? pre + rng.uniform(0.6, 1.6) : pre;
        const double g = m.clickGain * strength * rng.uniform(0.85, 1.15) * (release ? 0.45 : 1.0);
        const Force f = contact(rng, at, contactMs(m.click), g, 0.5);
        deposit(leaf, f, 1.0);
        deposit(sw, f, 0.5);
        deposit(cap, f, 0.3);
        deposit(plate, f, 0.25 * m.plateDrive);
        deposit(spring, f, 0.5);
        if (!release) {
            hit = pre + m.clickLeadMs * rng.uniform(0.8, 1.2);
        }
    } else if (m.switchKind == SwitchKind::tactile && !release) {
        // The leaf rides over the stem's bump: a long, smooth push.
        const Force f = contact(rng, pre, 1.5, m.tactileGain * strength, 0.1);
        deposit(cap, f, 1.0);
        deposit(sw, f, 1.0);
        deposit(body, f, 0.5);
        hit = pre + rng.uniform(3.5, 5.0);
    }
    if (release) {
        // The stem slides back up for a moment before it meets the housing's top.
        hit = pre + 1.5;
    }
    if (m.scratch > 0) {
        // Stick-slip of a dry stem: a rough sliding contact all the way down.
        const double length = std::max(hit - pre, 1.5);
        const Force f = contact(rng, pre, length, m.scratch * strength * length, 1.0);
        deposit(sw, f, 1.0);
        deposit(cap, f, 0.5);
    }

    const Force landed = contact(rng, hit, landingMs, force, m.roughness);
    deposit(cap, landed, 1.0);
    deposit(sw, landed, 1.0);
    deposit(plate, landed, m.plateDrive);
    deposit(body, landed, m.caseDrive);
    deposit(spring, landed, rng.uniform(0.7, 1.3) * (release ? 0.7 : 1.0));
    // The spring throws the stem back up and it lands again, more softly.
    const Force again = contact(rng, hit + rng.uniform(0.4, 1.4), landingMs * 1.1,
                                force * m.bounce * rng.uniform(0.5, 1.0), m.roughness);
    deposit(cap, again, 1.0);
    deposit(sw, again, 1.0);
    deposit(plate, again, m.plateDrive);
    deposit(body, again, 0.5 * m.caseDrive);
    // The stem and cap chatter in their housings for a few milliseconds after the
    // landing: short, weak knocks that make the attack ragged.
    const int knocks = 2 + static_cast<int>(rng.uniform(0.0, 2.99));
    for (int k = 0; k < knocks; ++k) {
        const Force f = contact(rng, hit + rng.uniform(1.5, 8.0), landingMs * 0.5,
                                force * m.chatter * rng.uniform(0.3, 1.0), m.roughness);
        deposit(cap, f, 1.0);
        deposit(sw, f, 0.7);
        deposit(plate, f, 0.5 * m.plateDrive);
    }

    if (shape.stabilised) {
        // A long cap never lands flat: its far end bottoms out a little later, and
        // the stabiliser wire knocks in its clips.
        const Force far = contact(rng, hit + rng.uniform(0.5, 3.0), landingMs * 1.2,
                                  force * rng.uniform(0.4, 1.0), m.roughness);
        deposit(cap, far, 1.0);
        deposit(sw, far, 0.6);
        deposit(plate, far, m.plateDrive);
        deposit(body, far, m.caseDrive);
        double t = hit + rng.uniform(0.4, 1.5);
        const int ticks = 2 + static_cast<int>(rng.uniform(0.0, 3.99));
        double g = m.rattleGain * force * (release ? 0.7 : 1.0);
        const Impact clip{Material::steel, Material::pom, 0.5, 0.8, 0.3};
        for (int k = 0; k < ticks; ++k) {
            const Force f = contact(rng, t, contactMs(clip), g * rng.uniform(0.5, 1.0), 0.5);
            deposit(wire, f, 1.0);
            deposit(body, f, 0.3);
            deposit(plate, f, 0.3 * m.plateDrive);
            t += rng.uniform(1.0, 4.5);
            g *= 0.65;
        }
    }

    const double capT60 = shape.capScale < 1.0 ? 1.3 : 1.0;
    resonate(out, cap, strikeAt(board.keycap, rng, shape.capScale, 0.04, capT60));
    resonate(out, sw, strikeAt(board.switchBody, rng, 1.0, 0.01, 1.0));
    resonate(out, plate, strikeAt(board.plate, rng, 1.0, 0.002, 1.0));
    resonate(out, body, strikeAt(board.caseBody, rng, 1.0, 0.002, 1.0));
    resonate(out, leaf, strikeAt(board.clickLeaf, rng, 1.0, 0.02, 1.0));

    std::vector<Mode> low;
    for (const Mode& r : m.lowResonances) {
        Mode mode = r;
        mode.hz *= rng.uniform(0.95, 1.05);
        mode.gain *= rng.uniform(0.6, 1.4) * (rng.noise() < 0 ? -1.0 : 1.0) * shape.weight *
                     (release ? 0.3 : 1.0);
        low.push_back(mode);
    }
    resonate(out, body, low);
    if (shape.hollowHz > 0) {
        // Where along the cap the finger lands changes which shell modes speak.
        const double hz = shape.hollowHz * rng.uniform(0.92, 1.08);
        resonate(out, cap,
                 {{hz, rng.uniform(50, 90), m.hollowGain * rng.uniform(0.6, 1.4)},
                  {hz * rng.uniform(2.1, 2.5), rng.uniform(35, 60),
                   m.hollowGain * rng.uniform(0.2, 0.8)}});
    }
    resonate(out, spring, springModes(m.spring, rng));

    if (shape.stabilised) {
        // The bent steel wire's lowest bending modes.
        const double hz = rng.uniform(1800, 2600);
        std::vector<Mode> modes;
        for (double ratio : {1.0, 2.76, 5.40}) {
            modes.push_back({hz * ratio * rng.uniform(0.97, 1.03), rng.uniform(15, 40),
                             rng.uniform(0.6, 1.0) / ratio});
        }
        resonate(out, wire, modes);
    }

    if (m.lowPassHz > 0) {
        // Foam absorbs more the higher the frequency: a gentle slope of 6 dB an octave.
        const double pole = std::exp(-2.0 * kPi * m.lowPassHz / kFs);
        double y = 0;
        for (double& v : out) {
            y = (1.0 - pole) * v + pole * y;
            v = y;
        }
    }
    reverberate(out, rng, m.roomT60Ms, m.roomHiHz, m.roomGain);
    Biquad dc = Biquad::make(25.0, 0.707, true);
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
