// The real-time mixer. The main thread queues voice starts with play(); the audio
// thread calls render() once per output buffer, which starts the queued voices and
// mixes every live one, with cubic interpolation, an optional far-ear delay and
// low-pass, and a two-tap early reflection. 56 fixed slots: at most 48 voices play
// at full level, voices pushed out by newer ones fade over 6 ms.
#pragma once

#include "core/Sample.h"
#include "core/SamplerKernel.h"
#include "core/VoiceStage.h"
#include "rt/TessulRT.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace tessul {

class SamplerCore {
public:
    // Voices at full level; a start beyond them pushes the oldest into a fade.
    static constexpr int maxVoices = 48;
    // Length of that fade, in seconds.
    static constexpr double stealFade = 0.006;
    static constexpr int slotCount = 56;
    static constexpr std::int64_t echoLength = 1024;
    // No voice sounds longer than this, in seconds of output: the sound engine frees a
    // replaced voice bank 3 s after the replacement, so no voice may outlive that.
    static constexpr double maxVoiceSeconds = 2.5;

    // One slot. Read and written by the audio thread only, once the sampler runs.
    struct Voice {
        const float* data = nullptr; // absent: the slot is free
        std::int64_t length = 0;
        double position = 0; // read position in frames, fractional
        double rate = 1;     // frames advanced per output frame
        float gainLeft = 0;
        float gainRight = 0;
        std::int64_t fadeLeft = -1; // frames of fade still to play; -1 = not fading
        std::uint64_t order = 0;    // keysStarted() as it started; lower = older
        double itd = 0;             // far-ear delay in frames
        float farLowpass = 0;
        std::int32_t farEar = 0;
        float farState = 0;
        std::int64_t sounded = 0; // frames mixed so far, for the duration cap

        bool active() const noexcept { return data != nullptr && fadeLeft < 0; }
        bool fading() const noexcept { return data != nullptr && fadeLeft >= 0; }
        bool operator==(const Voice&) const = default;
    };

    // A ring that cannot be made, or a sample rate whose fade length is not a finite
    // whole number, stops the program.
    SamplerCore(double sampleRate, std::uint32_t queueCapacity);
    ~SamplerCore();
    SamplerCore(const SamplerCore&) = delete;
    SamplerCore& operator=(const SamplerCore&) = delete;

    // The pan law: equal power, unchanged gain on both channels at the centre,
    // sqrt(2) x gain on one channel at either side. Pan is clamped to -1...1; a pan
    // that is not a number is the centre.
    static std::pair<float, float> ears(float gain, float pan) noexcept;

    // Main thread only (the ring's one producer). Queues one voice; false when the
    // queue is full and the voice is lost. `eventNanos` is the key event's host time,
    // 0 when there is none. The sample must stay valid until the voice has ended.
    bool play(Sample sample, float gain, float pan, float rate, std::uint64_t eventNanos,
              VoiceStage stage) noexcept;
    // Called on the main thread after each voice play() queued, so that an output can
    // start it at once instead of at its next buffer. Set before the first play.
    using PlayHook = void (*)(void* context) noexcept;
    void setOnPlay(PlayHook hook, void* context) noexcept {
        onPlay_ = hook;
        onPlayContext_ = context;
    }

    // Audio thread only (the ring's one consumer): no allocation, no lock. Fills
    // `frames` frames of both channels; `nowNanos` is this buffer's host time, or 0.
    // The same as startQueued(nowNanos, nullptr, 0), then mix().
    void render(std::int64_t frames, float* left, float* right, std::uint64_t nowNanos) noexcept;

    // The two halves of render(), for a renderer that keeps what it started so that it
    // can render a stretch again. Audio thread: no allocation, no lock.
    // Starts every queued voice and counts its latency to `nowNanos`; copies the first
    // `capacity` records taken from the queue into `started`. Returns how many it took.
    // Voices of a key event before `staleBefore` are taken but not started: they
    // waited too long for a stream to be heard as typed.
    int startQueued(std::uint64_t nowNanos, tessul_event* started, int capacity,
                    std::uint64_t staleBefore = 0) noexcept;
    // Starts a voice again from the record startQueued() gave, counting no latency.
    void startAgain(const tessul_event& event) noexcept;
    // Mixes `frames` frames of the sounding voices and the reflection.
    void mix(std::int64_t frames, float* left, float* right) noexcept;

    // Everything that mixing changes, kept so that the sampler can go back to it. Made
    // on the control thread; saved and restored on the audio thread, without
    // allocating. The queue is not part of it.
    class Snapshot {
    public:
        Snapshot() = default;

    private:
        friend class SamplerCore;
        std::unique_ptr<Voice[]> voices_;
        std::unique_ptr<float[]> echo_;
        std::int64_t echoWrite_ = 0;
        float echoState1_ = 0;
        float echoState2_ = 0;
        std::int64_t framesRendered_ = 0;
        std::int64_t keysStarted_ = 0;
    };
    Snapshot makeSnapshot() const;
    void save(Snapshot& snapshot) const noexcept;
    void restore(const Snapshot& snapshot) noexcept;

    // Drops every queued start and ends every voice, as a new output stream begins:
    // what they point at may be gone by then. Starts of a key event at `keepFrom` or
    // later (when not 0) are kept for the next startQueued(), up to heldCapacity:
    // they were queued so recently that their samples still live. Only while no
    // render runs; the caller stands in for the audio thread as the ring's consumer.
    static constexpr int heldCapacity = 64;
    void reset(std::uint64_t keepFrom = 0) noexcept;

    // The build of the inner mix loop: the fastest this machine runs, unless set.
    // Setting one the machine cannot run is refused. Only while no render runs.
    SamplerKernel::Build mixBuild() const noexcept { return mixBuild_; }
    bool setMixBuild(SamplerKernel::Build build) noexcept;

    double sampleRate() const noexcept { return sampleRate_; }
    std::int64_t fadeFrames() const noexcept { return fadeFrames_; }

    // Level and smoothing of the early reflection: set from the main thread, taken
    // up by the next buffer.
    float reflection() const noexcept { return reflection_.load(std::memory_order_relaxed); }
    void setReflection(float level) noexcept {
        reflection_.store(level, std::memory_order_relaxed);
    }
    float reflectionDamp() const noexcept {
        return reflectionDamp_.load(std::memory_order_relaxed);
    }
    void setReflectionDamp(float damp) noexcept {
        reflectionDamp_.store(damp, std::memory_order_relaxed);
    }

    // Frames rendered and voices started so far; readable from any thread.
    std::int64_t framesRendered() const noexcept {
        return framesRendered_.load(std::memory_order_relaxed);
    }
    std::int64_t keysStarted() const noexcept {
        return keysStarted_.load(std::memory_order_relaxed);
    }

    // One slot's state, to inspect while no render runs.
    const Voice& slot(int index) const noexcept { return voices_[index]; }

private:
    struct RingDeleter {
        void operator()(tessul_ring* ring) const noexcept { tessul_ring_destroy(ring); }
    };

    void start(const tessul_event& event) noexcept;
    void mixVoice(Voice& voice, std::int64_t frames, float* left, float* right) noexcept;
    void reflect(std::int64_t frames, float* left, float* right) noexcept;

    double sampleRate_;
    std::int64_t fadeFrames_;
    std::unique_ptr<Voice[]> voices_;
    std::unique_ptr<tessul_ring, RingDeleter> ring_;
    std::array<tessul_event, heldCapacity> held_{}; // kept by reset(), started first
    int heldCount_ = 0;
    std::unique_ptr<float[]> echo_;
    std::int64_t echoWrite_ = 0;
    float echoState1_ = 0;
    float echoState2_ = 0;
    std::atomic<float> reflection_{0};
    std::atomic<float> reflectionDamp_{0.35f};
    std::atomic<std::int64_t> framesRendered_{0};
    std::atomic<std::int64_t> keysStarted_{0};
    std::int64_t maxVoiceFrames_;
    std::int64_t echoTap1_;
    std::int64_t echoTap2_;
    SamplerKernel::Build mixBuild_ = SamplerKernel::fastest();
    PlayHook onPlay_ = nullptr;
    void* onPlayContext_ = nullptr;
};

} // namespace tessul
