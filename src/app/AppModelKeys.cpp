// The key path: from one key event of the tap to one voice of the sampler, the
// stage, and the demonstration phrase.
#include "app/AppModel.h"

#include "app/SoundEngine.h"
#include "core/KeyLayout.h"
#include "core/KeySet.h"
#include "core/VoiceStage.h"

#include <algorithm>
#include <cmath>

namespace tessul {

namespace {

// The demonstration phrase: "hello world", a slip, its correction and return, as
// (key code, seconds to the next key).
struct PhraseKey {
    std::int64_t code;
    double step;
};
constexpr PhraseKey phrase[] = {
    {4, 0.15},  {14, 0.12}, {37, 0.13}, {37, 0.11}, {31, 0.16}, {49, 0.15}, {56, 0.08}, {13, 0.12},
    {31, 0.11}, {15, 0.12}, {37, 0.10}, {2, 0.18},  {51, 0.20}, {2, 0.14},  {36, 0.30},
};
constexpr double phraseLead = 0.05;

} // namespace

void AppModel::key(std::int64_t code, bool down, std::uint64_t nanos) {
    if (down) {
        lastKey_ = now();
        activity_.setLastCode(code);
    }
    if (!silence()) {
        play(code, down, nanos);
    }
}

const KeyboardLayout& AppModel::layoutOf(LayoutID id) const {
    return layouts_[static_cast<std::size_t>(id)];
}

void AppModel::play(std::int64_t code, bool down, std::uint64_t nanos) {
    const Board& played = comparing_ && reference_ ? *reference_ : board_;
    const auto r = played.resolveKey(code);
    if (!r) {
        return;
    }
    const float pan =
        r->pan ? static_cast<float>(*r->pan)
               : KeyLayout::pan(code, static_cast<float>(stage_.width), layoutOf(played.layout));
    const VoiceStage stage =
        binaural() ? VoiceStage::binaural(pan, AudioOutput::sampleRate) : VoiceStage::none;
    float rate = std::pow(2.0f, static_cast<float>(r->pitch) / 12.0f) * KeyLayout::rate(code);
    // Gains come from board files other people send: an unbounded one would make the
    // voice, and through the reverb the whole output, infinite.
    const double gainDb =
        std::isfinite(r->gainDb) ? std::clamp(r->gainDb, minKeyGainDb, maxKeyGainDb) : minKeyGainDb;
    const double g = std::pow(10.0, gainDb / 20);
    float gain = 0;
    const std::string& soundID = r->sound->id;
    if (down) {
        const double t = static_cast<double>(now()) / 1e9;
        const StrokeShape shape = dynamics_.down(t, rng_);
        const double speed = TypingDynamics::speedOf(dynamics_.pace);
        const double sensitivity = std::clamp(played.feel.speedSensitivity, 0.0, 1.0);
        const double x = ((1 - speed) - 0.5) * sensitivity * 1.6 + 0.5;
        const Velocity velocity = x > 0.66    ? Velocity::hard
                                  : x >= 0.34 ? Velocity::medium
                                              : Velocity::soft;
        VoiceBank::key(poolKey_, soundID, KeySet::stabilised().contains(code), velocity);
        gain = static_cast<float>(g) * (1.0f + 0.3f * (shape.gain - 1.0f));
        rate = rate * (1.0f + 0.5f * (shape.rate - 1.0f));
    } else {
        if (!played.releaseOn(r->release)) {
            return;
        }
        VoiceBank::releaseKey(poolKey_, soundID);
        gain = static_cast<float>(g) * 0.8f;
    }
    if (!std::isfinite(gain) || !std::isfinite(rate)) {
        return;
    }
    const VoiceBank* bank = sound_->bank();
    if (!bank) {
        return;
    }
    const std::vector<Sample>& pool = bank->pool(poolKey_);
    if (pool.empty()) {
        return;
    }
    // Queued also when the output does not run yet: the start asks for a stream, which
    // an output built off the main thread brings a little later (the first key after
    // the server comes back). The voice waits for it, and goes if it comes too late.
    sound_->ensureRunning();
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    sound_->core().play(pool[pick(rng_)], gain, pan, rate, nanos, stage);
}

void AppModel::applyStage() {
    const StageSpec stage = stage_;
    const float reflection =
        stage.placement == Placement::close ? 0.0f : (stage.deskMat ? 0.12f : 0.22f);
    const float damp = stage.deskMat ? 0.22f : 0.4f;
    sound_->core().setReflection(reflection);
    sound_->core().setReflectionDamp(damp);
    sound_->setRoom(stage.room);
}

void AppModel::previewPhrase() {
    const auto why = silence();
    if (why && *why != Silence::secureInput) {
        return;
    }
    if (renderPending_) {
        // The bank of the board just chosen is still being made: the factory boards
        // share sound ids, so the old bank would play the first notes.
        ++phrasesWaiting_;
        if (!phraseDeadline_.isActive()) {
            phraseDeadline_.start(static_cast<int>(phraseWaitSeconds * 1000));
        }
        return;
    }
    ++phrasesWaiting_;
    startPhrase();
}

void AppModel::startPhrase() {
    phraseDeadline_.stop();
    for (; phrasesWaiting_ > 0; --phrasesWaiting_) {
        double t = phraseLead;
        for (const PhraseKey& k : phrase) {
            QTimer::singleShot(static_cast<int>(std::lround(t * 1000)), Qt::PreciseTimer, this,
                               [this, code = k.code] { play(code, true, 0); });
            t += k.step;
        }
    }
}

} // namespace tessul
