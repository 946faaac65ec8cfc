#include "core/RoomReverb.h"

#include <algorithm>
#include <cmath>

namespace tessul {

namespace {

// Comb and all-pass lengths in frames at 44.1 kHz for a large room, mutually prime
// so that their echoes do not pile up; the right channel's are 23 frames longer.
constexpr std::array<int, 8> combTuning = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> allpassTuning = {556, 441, 341, 225};
constexpr int stereoSpread = 23;
constexpr float allpassFeedback = 0.5f;
constexpr float inputGain = 0.015f;
constexpr float wetGain = 3.0f;

struct Room {
    double size;    // scale of the delay lengths
    float feedback; // comb feedback: the length of the tail
    float damp;     // high-frequency loss per pass
};

constexpr Room rooms[] = {
    {0.45, 0.72f, 0.45f}, // small room: short, dull
    {0.70, 0.80f, 0.40f}, // medium room
    {0.85, 0.84f, 0.25f}, // medium chamber: longer and brighter
};
constexpr double largestSize = 0.85;

std::int64_t lengthOf(int tuning, double size, double sampleRate) {
    return std::max<std::int64_t>(1,
                                  static_cast<std::int64_t>(tuning * size * sampleRate / 44100.0));
}

// Tails decay into subnormal floats, which are slow on most processors.
inline float flush(float x) noexcept {
    return std::fabs(x) < 1e-20f ? 0.0f : x;
}

} // namespace

template <typename F> void RoomReverb::eachLine(F&& f) {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < combs; ++i) {
            f(channels_[c].comb[i], combTuning[i] + c * stereoSpread);
        }
        for (int i = 0; i < allpasses; ++i) {
            f(channels_[c].allpass[i], allpassTuning[i] + c * stereoSpread);
        }
    }
}

RoomReverb::RoomReverb(double sampleRate) : sampleRate_(sampleRate) {
    std::int64_t total = 0;
    eachLine([&](Line&, int tuning) { total += lengthOf(tuning, largestSize, sampleRate_); });
    memory_ = std::make_unique<float[]>(static_cast<std::size_t>(total));
    memoryLength_ = total;
    apply(applied_);
}

void RoomReverb::apply(Preset preset) noexcept {
    const Room& room = rooms[static_cast<int>(preset)];
    std::fill_n(memory_.get(), memoryLength_, 0.0f);
    // Each line keeps the place it has in the largest room, so that none overlaps.
    float* next = memory_.get();
    eachLine([&](Line& line, int tuning) {
        line = Line{next, lengthOf(tuning, room.size, sampleRate_), 0, 0};
        next += lengthOf(tuning, largestSize, sampleRate_);
    });
    feedback_ = room.feedback;
    damp_ = room.damp;
    applied_ = preset;
}

RoomReverb::Snapshot RoomReverb::makeSnapshot() const {
    Snapshot snapshot;
    snapshot.memory_ = std::make_unique<float[]>(static_cast<std::size_t>(memoryLength_));
    return snapshot;
}

void RoomReverb::save(Snapshot& snapshot) const noexcept {
    // A reverb that is not live starts from silent lines, so its lines need no copy.
    if (live_) {
        std::copy_n(memory_.get(), memoryLength_, snapshot.memory_.get());
    }
    snapshot.channels_ = channels_;
    snapshot.applied_ = applied_;
    snapshot.live_ = live_;
    snapshot.feedback_ = feedback_;
    snapshot.damp_ = damp_;
}

void RoomReverb::restore(const Snapshot& snapshot) noexcept {
    if (snapshot.live_) {
        std::copy_n(snapshot.memory_.get(), memoryLength_, memory_.get());
    }
    // The lines point into this reverb's own memory, as they did when saved.
    channels_ = snapshot.channels_;
    applied_ = snapshot.applied_;
    live_ = snapshot.live_;
    feedback_ = snapshot.feedback_;
    damp_ = snapshot.damp_;
}

void RoomReverb::process(std::int64_t frames, float* left, float* right) noexcept {
    if (bypass_.load(std::memory_order_relaxed)) {
        live_ = false;
        return;
    }
    const Preset wanted = preset_.load(std::memory_order_relaxed);
    // A new room, or a return from bypass, starts from silent lines rather than the
    // stale tail of another room.
    if (wanted != applied_ || !live_) {
        apply(wanted);
        live_ = true;
    }
    const float wet = std::clamp(mix_.load(std::memory_order_relaxed), 0.0f, 100.0f) / 100.0f;
    const float dry = 1.0f - wet;
    float* io[2] = {left, right};
    for (std::int64_t i = 0; i < frames; ++i) {
        const float input = (left[i] + right[i]) * inputGain;
        for (int c = 0; c < 2; ++c) {
            Channel& ch = channels_[c];
            float out = 0;
            for (Line& comb : ch.comb) {
                const float delayed = comb.data[comb.at];
                comb.state = flush(delayed * (1.0f - damp_) + comb.state * damp_);
                comb.data[comb.at] = input + comb.state * feedback_;
                comb.at = comb.at + 1 == comb.length ? 0 : comb.at + 1;
                out += delayed;
            }
            for (Line& ap : ch.allpass) {
                const float delayed = ap.data[ap.at];
                ap.data[ap.at] = flush(out + delayed * allpassFeedback);
                ap.at = ap.at + 1 == ap.length ? 0 : ap.at + 1;
                out = delayed - out;
            }
            io[c][i] = io[c][i] * dry + out * wetGain * wet;
        }
    }
}

} // namespace tessul
