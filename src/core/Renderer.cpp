#include "core/Renderer.h"

#include "core/DSP.h"
#include "core/PartSamples.h"
#include "core/Parts.h"
#include "core/SplitMix64.h"

#include <algorithm>
#include <cmath>

namespace tessul::Renderer {

namespace {

using Band = Equalizer::Band;

// The longest decay a body mode keeps: three decays of ring-out then fill a whole
// stroke.
constexpr double maxDecayMs = 1000.0 * static_cast<double>(maxStrokeSamples) / DSP::sampleRate / 3;
// Layer offsets beyond a stroke's length cannot be heard in it.
constexpr double maxOffsetMs = 1000.0 * static_cast<double>(maxStrokeSamples) / DSP::sampleRate;

// The equaliser's own write: the amount rounded to 32 bits, clamped as it is added.
void addDb(Equalizer& eq, Band band, double db) {
    eq.set(band, eq[band] + static_cast<float>(db));
}

double clamp01(double v) {
    return v > 0 ? std::min(1.0, v) : 0.0;
}

// A board's number that is not finite counts as 0; finite ones are held to ±limit.
double bounded(double v, double limit) {
    return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0;
}

const StrokeSpec* strokeOf(const RenderJob& job) {
    if (job.isRelease) {
        return job.sound.release ? &*job.sound.release : nullptr;
    }
    return &job.sound.press;
}

LayerSpec extraLayer(LayerPart part, std::string_view sample, double offsetMs, double gainDb) {
    return LayerSpec(part, {std::string(sample)}, offsetMs, gainDb, 0);
}

} // namespace

Effective effective(const RenderJob& job) {
    const StrokeSpec* stroke = strokeOf(job);
    if (stroke == nullptr) {
        return {ChainParams::neutral(), {}};
    }
    ChainParams chain = stroke->chain;
    const PartEffect d =
        (Parts::effect(job.sound.switchParts) - Parts::effect(job.sound.recordedAs)) +
        (Parts::effect(job.build) - Parts::effect(job.recordedBuild));
    for (const auto& [band, db] : d.eq) {
        addDb(chain.eq, band, db);
    }
    double damping = chain.damping + d.damping;
    double bodyMix = chain.bodyMix;
    if (d.ring > 0) {
        const std::vector<DSP::Mode> ringing = Parts::modes(job.build);
        chain.bodyModes.insert(chain.bodyModes.end(), ringing.begin(), ringing.end());
        bodyMix = chain.bodyMix + 0.6 * d.ring;
    } else if (d.ring < 0) {
        damping = damping + (-0.5 * d.ring);
    }
    const Character c = job.sound.character + job.boardCharacter;
    addDb(chain.eq, Band::bass, 6 * c.depth);
    addDb(chain.eq, Band::body, 2 * c.depth);
    chain.attackDb = chain.attackDb + d.attackDb + 6 * c.snap;
    const double pitch = chain.pitch + d.pitch - 0.7 * c.depth - 2.5 * c.size;
    addDb(chain.eq, Band::click, 4 * c.snap);
    addDb(chain.eq, Band::air, 2 * c.snap);
    chain.sustainDb = chain.sustainDb + d.sustainDb + 6 * c.ring;
    damping = damping + c.ring * (c.ring < 0 ? -0.5 : -0.3);
    chain.drive = clamp01(chain.drive + d.drive);
    chain.bodyMix = clamp01(bodyMix);
    chain.damping = clamp01(damping);

    // The board's numbers size buffers from here on: keep them finite and bounded.
    chain.pitch = bounded(pitch, maxPitchShift);
    for (DSP::Mode& mode : chain.bodyModes) {
        mode.decayMs = std::isfinite(mode.decayMs) ? std::min(mode.decayMs, maxDecayMs) : 0.0;
    }

    Effective out{std::move(chain), {}};
    if (job.isRelease) {
        return out;
    }
    if (d.clickLayerDb) {
        out.extra.push_back(
            extraLayer(LayerPart::click, PartSamples::clickName, 0, *d.clickLayerDb));
    }
    if (d.springLayerDb) {
        out.extra.push_back(
            extraLayer(LayerPart::spring, PartSamples::springName, 3, *d.springLayerDb));
    }
    if (job.stabs) {
        if (const auto db = Parts::rattleDb(*job.stabs)) {
            out.extra.push_back(extraLayer(LayerPart::rattle, PartSamples::rattleName, 8, *db));
        }
    }
    return out;
}

std::vector<float> render(const RenderJob& job, Velocity velocity, std::int64_t variant,
                          const SampleSource& library, std::uint64_t seed) {
    const StrokeSpec* stroke = strokeOf(job);
    if (stroke == nullptr) {
        return {};
    }
    const Effective eff = effective(job);
    const ChainParams& chain = eff.chain;

    SplitMix64 g(seed + static_cast<std::uint64_t>(variant) * 40503u +
                 static_cast<std::uint64_t>(rawValue(velocity)) * 81u);
    const double r1 = g.nextInRange(-0.15, 0.15);
    const double r2 = g.nextInRange(-1, 1);
    const double r3 = g.nextInRange(-0.7, 0.7);
    const double r4 = g.nextInRange(-0.7, 0.7);

    std::vector<const LayerSpec*> layers;
    for (const LayerSpec& l : stroke->layers) {
        layers.push_back(&l);
    }
    for (const LayerSpec& l : eff.extra) {
        layers.push_back(&l);
    }
    if (std::any_of(layers.begin(), layers.end(), [](const LayerSpec* l) { return l->solo; })) {
        std::erase_if(layers, [](const LayerSpec* l) { return !l->solo; });
    }
    std::erase_if(layers, [](const LayerSpec* l) { return l->muted; });

    struct Placed {
        std::int64_t start;
        std::vector<float> take;
    };
    const double v = std::isfinite(job.variation) ? job.variation : 0.0;
    const double pitchJitter = 2 * v * r1;
    double levelJitter = 2 * v * r2;
    const double clickJitter = 2 * v * r3;
    const double airJitter = 2 * v * r4;

    // A layer's take is shifted again with the whole stroke: the two together stay
    // within the bound, so that no take grows past 16 times its sample.
    const double strokeShift = std::clamp(chain.pitch + pitchJitter, -maxPitchShift, maxPitchShift);
    const double layerLow = -maxPitchShift - strokeShift;
    const double layerHigh = maxPitchShift - strokeShift;

    std::vector<Placed> placed;
    for (const LayerSpec* layer : layers) {
        if (layer->samples.empty()) {
            continue;
        }
        const auto count = static_cast<std::int64_t>(layer->samples.size());
        const std::string& name = layer->samples[static_cast<std::size_t>(variant % count)];
        const auto sample = library.samples(name);
        if (!sample) {
            continue;
        }
        const double pitch = std::isfinite(layer->pitch) ? layer->pitch : 0.0;
        std::vector<float> take = DSP::resample(*sample, std::clamp(pitch, layerLow, layerHigh));
        auto gain = static_cast<float>(std::pow(10.0, layer->gainDb / 20));
        if (layer->invert) {
            gain = -gain;
        }
        for (float& x : take) {
            x *= gain;
        }
        const std::int64_t a = stroke->alignAttacks ? DSP::onset(take) : 0;
        const std::int64_t start =
            144 - a + DSP::samplesFromMs(bounded(layer->offsetMs, maxOffsetMs));
        placed.push_back({start, std::move(take)});
    }
    if (placed.empty()) {
        return {};
    }

    // Layers placed beyond the longest stroke cannot be heard; they are left out.
    std::int64_t base = placed.front().start;
    std::int64_t end = 0;
    for (const Placed& p : placed) {
        base = std::min(base, p.start);
    }
    for (const Placed& p : placed) {
        end = std::max(end, p.start - base + std::ssize(p.take));
    }
    std::vector<float> mix(static_cast<std::size_t>(std::min(end, maxStrokeSamples)), 0.0f);
    for (const Placed& p : placed) {
        const std::int64_t from = p.start - base;
        const std::int64_t n = std::min(std::ssize(p.take), std::ssize(mix) - from);
        for (std::int64_t i = 0; i < n; ++i) {
            mix[static_cast<std::size_t>(from + i)] += p.take[static_cast<std::size_t>(i)];
        }
    }

    Equalizer eq = chain.eq;
    addDb(eq, Band::click, clickJitter);
    addDb(eq, Band::air, airJitter);
    double attackDb = chain.attackDb;
    switch (velocity) {
    case Velocity::soft:
        addDb(eq, Band::air, -1.5);
        attackDb -= 3;
        levelJitter -= 3;
        break;
    case Velocity::medium:
        break;
    case Velocity::hard:
        addDb(eq, Band::bass, 1);
        attackDb += 2.5;
        levelJitter += 2;
        break;
    }

    DSP::tone(mix, eq, chain.highPassHz, chain.lowPassHz);
    DSP::transient(mix, attackDb, chain.sustainDb);
    DSP::body(mix, chain.bodyModes, chain.bodyMix);
    DSP::damping(mix, chain.damping, chain.dampingStartMs);
    DSP::drive(mix, chain.drive);
    mix = DSP::resample(mix, strokeShift);

    // The attack sits 1 ms after the start.
    const std::int64_t front = std::clamp<std::int64_t>(DSP::onset(mix) - 48, 0, std::ssize(mix));
    mix.erase(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(front));
    if (std::ssize(mix) > maxStrokeSamples) {
        mix.resize(static_cast<std::size_t>(maxStrokeSamples));
    }
    DSP::trimTail(mix, -60);
    DSP::level(mix, -21, -2);
    const auto jitterGain = static_cast<float>(std::pow(10.0, levelJitter / 20));
    bool finite = true;
    for (float& x : mix) {
        x *= jitterGain;
        finite &= std::isfinite(x);
    }
    // Huge but finite board numbers (a layer at +1000 dB, a variation of 1e300) can
    // overflow a stage; such a stroke is dropped, for one infinite or not-a-number
    // sample would stick in the output's reverb and limiter and silence it for good.
    if (!finite) {
        return {};
    }
    return mix;
}

std::map<Velocity, std::vector<std::vector<float>>>
renderAll(const RenderJob& job, const SampleSource& library, std::uint64_t seed) {
    const std::int64_t n = std::clamp<std::int64_t>(job.sound.variations, 1, 16);
    std::map<Velocity, std::vector<std::vector<float>>> out;
    for (Velocity velocity : allCases<Velocity>()) {
        auto& list = out[velocity];
        for (std::int64_t variant = 0; variant < n; ++variant) {
            std::vector<float> stroke = render(job, velocity, variant, library, seed);
            if (!stroke.empty()) {
                list.push_back(std::move(stroke));
            }
        }
    }
    return out;
}

} // namespace tessul::Renderer
