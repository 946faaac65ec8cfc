#include "core/Renderer.h"

#include "core/DSP.h"
#include "core/Limits.h"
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

// Buffers that a render thread keeps from stroke to stroke, so that a board's strokes
// neither allocate nor clear their working memory again each time. Render threads
// live on between builds, so what an unusually long stroke needed is given back.
struct Scratch {
    std::vector<float> take;
    std::vector<float> mix;
    std::vector<float> shifted;

    void giveBackLong() {
        constexpr std::size_t kept = std::size_t{1} << 16; // 1.4 s
        for (std::vector<float>* buffer : {&take, &mix, &shifted}) {
            if (buffer->capacity() > kept) {
                std::vector<float>().swap(*buffer);
            }
        }
    }
};

Scratch& scratchOfThisThread() {
    thread_local Scratch scratch;
    return scratch;
}

// The first n samples of a scratch buffer; only memory never used before is cleared.
std::span<float> room(std::vector<float>& buffer, std::size_t n) {
    if (buffer.size() < n) {
        buffer.resize(n);
    }
    return {buffer.data(), n};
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
    return render(job, effective(job), velocity, variant, library, seed);
}

std::vector<float> render(const RenderJob& job, const Effective& eff, Velocity velocity,
                          std::int64_t variant, const SampleSource& library, std::uint64_t seed) {
    const StrokeSpec* stroke = strokeOf(job);
    if (stroke == nullptr) {
        return {};
    }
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

    Scratch& scratch = scratchOfThisThread();
    struct AfterStroke {
        Scratch& scratch;
        ~AfterStroke() { scratch.giveBackLong(); }
    } after{scratch};
    // Each layer joins the mix as soon as its take is made, so that a render holds one
    // take at a time. The mix spans what a stroke can hold from the earliest start so
    // far; a later layer that starts earlier moves that window back, and what falls
    // beyond it could not be heard in the stroke anyway.
    std::vector<float>& mix = scratch.mix;
    mix.clear();
    std::int64_t base = 0;
    bool mixed = false;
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
        const double shift = std::clamp(pitch, layerLow, layerHigh);
        // Only a take's first maxStrokeSamples can reach the mix, so no more is made; an
        // unshifted take is the sample itself.
        const std::int64_t length =
            std::min(DSP::resampledLength(std::ssize(*sample), shift), maxStrokeSamples);
        std::span<const float> take(sample->data(), static_cast<std::size_t>(length));
        if (!DSP::keepsPitch(shift, std::ssize(*sample))) {
            const std::span<float> made = room(scratch.take, take.size());
            DSP::resample(*sample, shift, made);
            take = made;
        }
        // The take scaled by the gain, sample by sample as it is used: x * gain in 32
        // bits. Rounding keeps order, so the scaled take's peak is the scaled peak.
        auto gain = static_cast<float>(std::pow(10.0, layer->gainDb / 20));
        if (layer->invert) {
            gain = -gain;
        }
        std::int64_t a = 0;
        if (stroke->alignAttacks) {
            const float magnitude = std::fabs(gain);
            const float peak = DSP::peakOf(take) * magnitude;
            if (peak > 0) {
                const float threshold = 0.3f * peak;
                for (std::size_t i = 0; i < take.size(); ++i) {
                    if (std::fabs(take[i]) * magnitude >= threshold) {
                        a = static_cast<std::int64_t>(i);
                        break;
                    }
                }
            }
        }
        const std::int64_t start =
            144 - a + DSP::samplesFromMs(bounded(layer->offsetMs, maxOffsetMs));
        if (!mixed) {
            base = start;
            mixed = true;
        } else if (start < base) {
            const std::int64_t moved = std::min(base - start, maxStrokeSamples);
            mix.resize(
                static_cast<std::size_t>(std::min(std::ssize(mix), maxStrokeSamples - moved)));
            mix.insert(mix.begin(), static_cast<std::size_t>(moved), 0.0f);
            base = start;
        }
        const std::int64_t from = start - base;
        const std::int64_t end = std::min(from + std::ssize(take), maxStrokeSamples);
        if (end > std::ssize(mix)) {
            mix.resize(static_cast<std::size_t>(end), 0.0f);
        }
        for (std::int64_t i = from; i < end; ++i) {
            mix[static_cast<std::size_t>(i)] += take[static_cast<std::size_t>(i - from)] * gain;
        }
    }
    if (!mixed) {
        return {};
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

    std::span<float> shifted(mix);
    if (!DSP::keepsPitch(strokeShift, std::ssize(mix))) {
        shifted =
            room(scratch.shifted,
                 static_cast<std::size_t>(DSP::resampledLength(std::ssize(mix), strokeShift)));
        DSP::resample(mix, strokeShift, shifted);
    }

    // The peak, found once: the front trim keeps it (all it drops lies below 0.3 of
    // it), and only a cut at the longest stroke or the tail's fade can change it.
    float peak = DSP::peakOf(shifted);
    // The attack sits 1 ms after the start.
    const std::int64_t attack = DSP::onset(shifted, peak);
    const auto front =
        static_cast<std::size_t>(std::clamp<std::int64_t>(attack - 48, 0, std::ssize(shifted)));
    std::span<float> out =
        shifted.subspan(front, std::min<std::size_t>(shifted.size() - front, maxStrokeSamples));
    if (out.size() < shifted.size() - front) {
        peak = DSP::peakOf(out);
    }
    // Where the peak first occurs: at the attack or a little after it.
    auto peakAt = static_cast<std::size_t>(attack) - front;
    while (peakAt < out.size() && std::fabs(out[peakAt]) != peak) {
        ++peakAt;
    }
    out = out.first(DSP::trimTail(out, -60, peak));
    const std::size_t faded = out.size() >= 3 ? std::min<std::size_t>(192, out.size() / 3) : 0;
    if (peakAt >= out.size() - faded) {
        peak = DSP::peakOf(out);
    }
    const double levelGain = DSP::levelGain(out, -21, -2, peak);
    const auto jitterGain = static_cast<float>(std::pow(10.0, levelJitter / 20));

    // The stroke in memory of its own size, levelled and varied on the way.
    std::vector<float> result(out.size());
    bool finite = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float x = static_cast<float>(static_cast<double>(out[i]) * levelGain);
        x *= jitterGain;
        result[i] = x;
        finite &= std::isfinite(x);
    }
    // Huge but finite board numbers (a layer at +1000 dB, a variation of 1e300) can
    // overflow a stage; such a stroke is dropped, for one infinite or not-a-number
    // sample would stick in the output's reverb and limiter and silence it for good.
    if (!finite) {
        return {};
    }
    return result;
}

std::map<Velocity, std::vector<std::vector<float>>>
renderAll(const RenderJob& job, const SampleSource& library, std::uint64_t seed) {
    const std::int64_t n =
        std::clamp<std::int64_t>(job.sound.variations, 1, Limits::variationsPerSound);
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
