#include "core/SamplerCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace tessul {
namespace {

// Broken preconditions of the sampler are programming errors, not conditions to
// recover from: a wrong frame count or sample length would read or write out of
// bounds on the audio thread.
[[noreturn]] void fatal(const char* what) noexcept {
    std::fprintf(stderr, "tessul: SamplerCore: %s\n", what);
    std::abort();
}

// Seconds to frames, truncated; the caller has checked that the value fits.
std::int64_t frames(double sampleRate, double seconds) {
    return static_cast<std::int64_t>(sampleRate * seconds);
}

// Four-point Catmull-Rom interpolation at the fractional position x. The index is
// truncated toward zero, so the delayed far ear's reads before the first frame see a
// zero or negative fraction; frames outside the sample count as 0.
[[gnu::always_inline]] inline float cubic(const float* data, std::int64_t length,
                                          double x) noexcept {
    const auto n = static_cast<std::int64_t>(x);
    const auto t = static_cast<float>(x - static_cast<double>(n));
    float xm1 = 0;
    float x0 = 0;
    float x1 = 0;
    float x2 = 0;
    if (n >= 1 && n + 2 < length) {
        xm1 = data[n - 1];
        x0 = data[n];
        x1 = data[n + 1];
        x2 = data[n + 2];
    } else {
        auto at = [&](std::int64_t k) { return k >= 0 && k < length ? data[k] : 0.0f; };
        xm1 = at(n - 1);
        x0 = at(n);
        x1 = at(n + 1);
        x2 = at(n + 2);
    }
    if (t == 0.0f) {
        return x0;
    }
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 1.5f * (x0 - x1) + 0.5f * (x2 - xm1);
    return x0 + ((c3 * t + c2) * t + c1) * t;
}

// What the mix of one voice reads but never changes.
struct VoiceRun {
    const float* data;
    std::int64_t length;
    double end; // the voice ends when its position reaches this
    double rate;
    float gainLeft;
    float gainRight;
    double itd;
    float farLowpass;
};

// The first k in [0, count] at which (p0 + k * rate) - offset reaches `limit`, or
// count. Worked out from the same expression that the mix reads at, so that the
// spans it splits a run into agree with the reads frame by frame.
std::int64_t firstReaching(double p0, double rate, double offset, double limit,
                           std::int64_t count) noexcept {
    const auto at = [&](std::int64_t k) { return (p0 + static_cast<double>(k) * rate) - offset; };
    if (count <= 0 || at(0) >= limit) {
        return 0;
    }
    const double guess = std::ceil((limit + offset - p0) / rate);
    // A guess that is not a number, or beyond the run, starts from its end.
    std::int64_t k = !(guess < static_cast<double>(count)) ? count
                     : guess < 1                           ? 1
                                                           : static_cast<std::int64_t>(guess);
    while (k > 1 && at(k - 1) >= limit) {
        --k;
    }
    while (k < count && at(k) < limit) {
        ++k;
    }
    return k;
}

// Frames [from, to) of a voice at full level, each read tested against the sample's
// bounds: the first frames, whose far-ear reads lie before the sample, and the last
// ones, whose neighbours lie beyond it.
template <int Ear, bool Lowpass>
void edge(const VoiceRun& run, double p0, std::int64_t from, std::int64_t to, float& farState,
          float* left, float* right) noexcept {
    float state = farState;
    for (std::int64_t k = from; k < to; ++k) {
        const double p = p0 + static_cast<double>(k) * run.rate;
        const float s = cubic(run.data, run.length, p);
        if constexpr (Ear == 0) {
            left[k] += run.gainLeft * s;
            right[k] += run.gainRight * s;
        } else {
            float d = cubic(run.data, run.length, p - run.itd);
            if constexpr (Lowpass) {
                state += run.farLowpass * (d - state);
                d = state;
            }
            if constexpr (Ear == 1) {
                left[k] += run.gainLeft * d;
                right[k] += run.gainRight * s;
            } else {
                left[k] += run.gainLeft * s;
                right[k] += run.gainRight * d;
            }
        }
    }
    farState = state;
}

using Edge = void (*)(const VoiceRun&, double, std::int64_t, std::int64_t, float&, float*,
                      float*) noexcept;

Edge edgeFor(int ear, bool lowpass) noexcept {
    if (ear == 0) {
        return &edge<0, false>;
    }
    if (ear == 1) {
        return lowpass ? &edge<1, true> : &edge<1, false>;
    }
    return lowpass ? &edge<2, true> : &edge<2, false>;
}

// Up to `count` frames of a voice at full level (not fading, the duration cap not
// reached). Frame k reads at position + k * rate. The frames before the end split
// into the edges, tested frame by frame, and the in-range run between them, which
// the kernel mixes with no test at all. Returns the frames mixed: fewer than `count`
// when the voice ended.
std::int64_t steady(SamplerKernel::Build build, const VoiceRun& run, int ear, bool lowpass,
                    double& position, float& farState, float* left, float* right,
                    std::int64_t count) noexcept {
    const double p0 = position;
    const double rate = run.rate;
    const std::int64_t frames = firstReaching(p0, rate, 0, run.end, count);

    // Every read in range: 1 <= x < length - 2 for the near ear and, with a far ear,
    // for the far one too.
    const auto inner = static_cast<double>(run.length - 2);
    std::int64_t from = firstReaching(p0, rate, 0, 1, frames);
    std::int64_t to = firstReaching(p0, rate, 0, inner, frames);
    if (ear != 0) {
        from = std::max(from, firstReaching(p0, rate, run.itd, 1, frames));
        to = std::min(to, firstReaching(p0, rate, run.itd, inner, frames));
    }
    // The vector build indexes with 32 bits.
    if (run.length > std::numeric_limits<std::int32_t>::max()) {
        build = SamplerKernel::Build::generic;
    }
    to = std::max(from, to);

    const Edge tested = edgeFor(ear, lowpass);
    tested(run, p0, 0, from, farState, left, right);
    if (to > from) {
        const SamplerKernel::Run kernelRun{
            run.data, p0, rate, run.itd, run.gainLeft, run.gainRight, run.farLowpass, ear};
        SamplerKernel::mix(build, kernelRun, from, to, farState, left, right);
    }
    tested(run, p0, to, frames, farState, left, right);
    position = p0 + static_cast<double>(frames) * rate;
    return frames;
}

} // namespace

SamplerCore::SamplerCore(double sampleRate, std::uint32_t queueCapacity) : sampleRate_(sampleRate) {
    constexpr double int64Limit = 0x1p63;
    const double fade = sampleRate * stealFade;
    if (!(std::isfinite(fade) && fade >= -int64Limit && fade < int64Limit)) {
        fatal("the sample rate gives no finite fade length");
    }
    fadeFrames_ = std::max<std::int64_t>(1, frames(sampleRate, stealFade));
    // The cap is kept well inside the range of Int so that the fade start below it
    // cannot overflow; a rate that makes it negative fades every voice at once.
    const double cap = std::clamp(sampleRate * maxVoiceSeconds, 0.0, int64Limit / 4);
    maxVoiceFrames_ = static_cast<std::int64_t>(cap);
    echoTap1_ = frames(sampleRate, 0.0025);
    echoTap2_ = frames(sampleRate, 0.0055);

    voices_ = std::make_unique<Voice[]>(slotCount);
    ring_.reset(tessul_ring_create(queueCapacity));
    if (!ring_) {
        fatal("the voice queue cannot be created");
    }
    echo_ = std::make_unique<float[]>(echoLength);
}

SamplerCore::~SamplerCore() = default;

std::pair<float, float> SamplerCore::ears(float gain, float pan) noexcept {
    // A pan that is not a number plays in the centre rather than as silence that
    // would stick in the reverb and the limiter.
    const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    const double angle = (static_cast<double>(p) + 1.0) * std::numbers::pi / 4.0;
    const double g = static_cast<double>(gain) * std::numbers::sqrt2;
    return {static_cast<float>(g * std::cos(angle)), static_cast<float>(g * std::sin(angle))};
}

bool SamplerCore::play(Sample sample, float gain, float pan, float rate, std::uint64_t eventNanos,
                       VoiceStage stage) noexcept {
    if (sample.length < 0 || sample.length > std::numeric_limits<std::uint32_t>::max()) {
        fatal("a sample length does not fit in 32 bits");
    }
    const auto [gainLeft, gainRight] = ears(gain, pan);
    tessul_event event{};
    event.data = sample.data;
    event.length = static_cast<std::uint32_t>(sample.length);
    event.gainLeft = gainLeft;
    event.gainRight = gainRight;
    event.rate = rate;
    event.eventNanos = eventNanos;
    event.itdFrames = stage.itdFrames;
    event.farLowpass = stage.farLowpass;
    event.farEar = stage.farEar;
    if (!tessul_ring_push(ring_.get(), &event)) {
        return false;
    }
    if (onPlay_ != nullptr) {
        onPlay_(onPlayContext_);
    }
    return true;
}

void SamplerCore::render(std::int64_t frames, float* left, float* right,
                         std::uint64_t nowNanos) noexcept {
    startQueued(nowNanos, nullptr, 0);
    mix(frames, left, right);
}

int SamplerCore::startQueued(std::uint64_t nowNanos, tessul_event* started, int capacity,
                             std::uint64_t staleBefore) noexcept {
    int count = 0;
    tessul_event event;
    // What reset() kept comes before what was queued since.
    for (int held = 0;;) {
        if (held < heldCount_) {
            event = held_[static_cast<std::size_t>(held++)];
        } else if (!tessul_ring_pop(ring_.get(), &event)) {
            break;
        }
        if (event.eventNanos != 0 && event.eventNanos < staleBefore) {
            continue;
        }
        start(event);
        if (count < capacity) {
            started[count] = event;
        }
        ++count;
        if (event.eventNanos != 0 && nowNanos > event.eventNanos) {
            const std::uint64_t micros = (nowNanos - event.eventNanos) / 1000;
            tessul_latency_record(static_cast<std::uint32_t>(
                std::min<std::uint64_t>(micros, std::numeric_limits<std::uint32_t>::max())));
        }
    }
    heldCount_ = 0;
    return count;
}

void SamplerCore::startAgain(const tessul_event& event) noexcept {
    start(event);
}

void SamplerCore::mix(std::int64_t frames, float* left, float* right) noexcept {
    if (frames < 0) {
        fatal("render was asked for a negative frame count");
    }
    if (frames > 0) {
        std::fill_n(left, frames, 0.0f);
        std::fill_n(right, frames, 0.0f);
    }
    framesRendered_.store(framesRendered_.load(std::memory_order_relaxed) + frames,
                          std::memory_order_relaxed);
    for (int i = 0; i < slotCount; ++i) {
        if (voices_[i].data != nullptr) {
            mixVoice(voices_[i], frames, left, right);
        }
    }
    reflect(frames, left, right);
}

SamplerCore::Snapshot SamplerCore::makeSnapshot() const {
    Snapshot snapshot;
    snapshot.voices_ = std::make_unique<Voice[]>(slotCount);
    snapshot.echo_ = std::make_unique<float[]>(echoLength);
    return snapshot;
}

void SamplerCore::save(Snapshot& snapshot) const noexcept {
    std::copy_n(voices_.get(), slotCount, snapshot.voices_.get());
    std::copy_n(echo_.get(), echoLength, snapshot.echo_.get());
    snapshot.echoWrite_ = echoWrite_;
    snapshot.echoState1_ = echoState1_;
    snapshot.echoState2_ = echoState2_;
    snapshot.framesRendered_ = framesRendered();
    snapshot.keysStarted_ = keysStarted();
}

void SamplerCore::restore(const Snapshot& snapshot) noexcept {
    std::copy_n(snapshot.voices_.get(), slotCount, voices_.get());
    std::copy_n(snapshot.echo_.get(), echoLength, echo_.get());
    echoWrite_ = snapshot.echoWrite_;
    echoState1_ = snapshot.echoState1_;
    echoState2_ = snapshot.echoState2_;
    framesRendered_.store(snapshot.framesRendered_, std::memory_order_relaxed);
    keysStarted_.store(snapshot.keysStarted_, std::memory_order_relaxed);
}

bool SamplerCore::setMixBuild(SamplerKernel::Build build) noexcept {
    if (!SamplerKernel::supported(build)) {
        return false;
    }
    mixBuild_ = build;
    return true;
}

void SamplerCore::reset(std::uint64_t keepFrom) noexcept {
    heldCount_ = 0;
    tessul_event event;
    while (tessul_ring_pop(ring_.get(), &event)) {
        if (keepFrom != 0 && event.eventNanos >= keepFrom && heldCount_ < heldCapacity) {
            held_[static_cast<std::size_t>(heldCount_++)] = event;
        }
    }
    for (int i = 0; i < slotCount; ++i) {
        voices_[i] = Voice{};
    }
    std::fill_n(echo_.get(), echoLength, 0.0f);
    echoState1_ = 0;
    echoState2_ = 0;
}

void SamplerCore::start(const tessul_event& event) noexcept {
    if (event.data == nullptr || event.length < 2) {
        return;
    }
    // A rate that is not finite or not above 0 would never reach the sample's end.
    if (!(std::isfinite(event.rate) && event.rate > 0.0f)) {
        return;
    }

    // One pass finds the oldest full-level voice, their count and the first free slot.
    int active = 0;
    Voice* oldest = nullptr;
    Voice* chosen = nullptr;
    for (int i = 0; i < slotCount; ++i) {
        Voice& v = voices_[i];
        if (v.active()) {
            ++active;
            if (oldest == nullptr || v.order < oldest->order) {
                oldest = &v;
            }
        } else if (v.data == nullptr && chosen == nullptr) {
            chosen = &v;
        }
    }
    if (active >= maxVoices) {
        oldest->fadeLeft = fadeFrames_;
    }

    // A free slot first; else the fading voice closest to its end, cut off at once.
    if (chosen == nullptr) {
        for (int i = 0; i < slotCount; ++i) {
            Voice& v = voices_[i];
            if (v.fading() && (chosen == nullptr || v.fadeLeft < chosen->fadeLeft)) {
                chosen = &v;
            }
        }
    }
    if (chosen == nullptr) {
        return;
    }

    // Only this thread writes the count, so a plain load and store suffice.
    const std::int64_t started = keysStarted_.load(std::memory_order_relaxed) + 1;
    keysStarted_.store(started, std::memory_order_relaxed);
    Voice& v = *chosen;
    v.data = event.data;
    v.length = event.length;
    v.position = 0;
    v.rate = static_cast<double>(event.rate);
    v.gainLeft = event.gainLeft;
    v.gainRight = event.gainRight;
    v.fadeLeft = -1;
    v.order = static_cast<std::uint64_t>(started);
    v.itd = static_cast<double>(event.itdFrames);
    v.farLowpass = event.farLowpass;
    v.farEar = event.farEar;
    v.farState = 0;
    v.sounded = 0;
}

void SamplerCore::mixVoice(Voice& voice, std::int64_t frames, float* left, float* right) noexcept {
    const VoiceRun run{voice.data, voice.length,    static_cast<double>(voice.length - 1),
                       voice.rate, voice.gainLeft,  voice.gainRight,
                       voice.itd,  voice.farLowpass};
    const auto fadeFrames = static_cast<double>(fadeFrames_);
    // The duration cap fades a voice out so that its last frame falls within it.
    const std::int64_t capFadeAt = maxVoiceFrames_ - fadeFrames_;
    const int ear = voice.farEar == 0 ? 0 : voice.farEar == 1 ? 1 : 2;
    const bool lowpass = voice.farLowpass > 0.0f;

    double position = voice.position;
    std::int64_t fadeLeft = voice.fadeLeft;
    std::int64_t sounded = voice.sounded;
    float farState = voice.farState;
    bool ended = false;

    std::int64_t i = 0;
    while (i < frames) {
        if (fadeLeft < 0 && sounded < capFadeAt) {
            const std::int64_t want = std::min(frames - i, capFadeAt - sounded);
            float* l = left + i;
            float* r = right + i;
            const std::int64_t done =
                steady(mixBuild_, run, ear, lowpass, position, farState, l, r, want);
            i += done;
            sounded += done;
            if (done < want) {
                ended = true;
                break;
            }
            continue;
        }

        // Fading, or the cap starts the fade now: one frame at a time.
        if (position >= run.end) {
            ended = true;
            break;
        }
        if (fadeLeft < 0) {
            fadeLeft = fadeFrames_;
        }
        if (fadeLeft == 0) {
            ended = true;
            break;
        }
        const auto f = static_cast<float>(
            std::cos((1.0 - static_cast<double>(fadeLeft) / fadeFrames) * std::numbers::pi / 2));
        --fadeLeft;
        const float s = cubic(run.data, run.length, position) * f;
        if (ear == 0) {
            left[i] += run.gainLeft * s;
            right[i] += run.gainRight * s;
        } else {
            float d = cubic(run.data, run.length, position - run.itd) * f;
            if (lowpass) {
                farState += run.farLowpass * (d - farState);
                d = farState;
            }
            left[i] += run.gainLeft * (ear == 1 ? d : s);
            right[i] += run.gainRight * (ear == 1 ? s : d);
        }
        position += run.rate;
        ++sounded;
        ++i;
    }

    voice.position = position;
    voice.fadeLeft = fadeLeft;
    voice.sounded = sounded;
    voice.farState = farState;
    if (ended) {
        voice.data = nullptr;
    }
}

void SamplerCore::reflect(std::int64_t frames, float* left, float* right) noexcept {
    const float r = reflection();
    const float damp = reflectionDamp();
    const float a1 = damp;
    const float a2 = 0.7f * damp;
    // The line is a power of two long, so masking gives the true (never negative)
    // remainder of the read index, also for the first frames after the write index
    // wraps to 0.
    constexpr std::int64_t wrap = echoLength - 1;
    float* echo = echo_.get();
    std::int64_t w = echoWrite_;
    float s1 = echoState1_;
    float s2 = echoState2_;
    for (std::int64_t i = 0; i < frames; ++i) {
        echo[w] = (left[i] + right[i]) * 0.5f;
        if (r > 0.0f) {
            const float e1 = echo[(w - echoTap1_) & wrap];
            const float e2 = echo[(w - echoTap2_) & wrap];
            s1 += a1 * (e1 - s1);
            s2 += a2 * (e2 - s2);
            left[i] += (s1 + 0.6f * s2) * r;
            right[i] += (0.9f * s1 + 0.7f * s2) * r;
        }
        w = (w + 1) & wrap;
    }
    echoWrite_ = w;
    echoState1_ = s1;
    echoState2_ = s2;
}

} // namespace tessul
