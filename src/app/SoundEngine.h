// The audio output of the application: the real-time sampler, then the room reverb,
// the peak limiter and the output volume, pulled by the platform's output stream.
// It keeps the current voice bank and the replaced ones alive, starts the output on
// the first sound, pauses it after a spell of silence and rebuilds it after the
// server or device is lost. Main thread, except the render, which is the audio thread's.
#pragma once

#include "app/platform/AudioOutput.h"
#include "app/platform/DeviceFacts.h"
#include "app/platform/HostClock.h"
#include "core/PeakLimiter.h"
#include "core/RetiredBanks.h"
#include "core/RoomReverb.h"
#include "core/SamplerCore.h"
#include "core/StageSpec.h"
#include "core/VoiceBank.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessul {

class SoundEngine final : public QObject, private AudioRenderer {
    Q_OBJECT
public:
    // Host-clock nanoseconds; every interval here is measured on it.
    using Clock = std::function<std::uint64_t()>;

    static constexpr std::uint64_t idleNanos = 30'000'000'000ull;
    static constexpr std::uint64_t bluetoothIdleNanos = 300'000'000'000ull;
    // A voice that waited longer than this for a new stream is dropped, so that no
    // burst of stale keys plays when it comes.
    static constexpr std::uint64_t staleNanos = 50'000'000ull;

    // Prepares the output (not started) and starts the 1 s tick.
    SoundEngine(std::unique_ptr<AudioOutput> output, const DeviceFacts& devices,
                Clock clock = &HostClock::nowNanos, QObject* parent = nullptr);
    ~SoundEngine() override;

    // Notes the use and starts the output when it does not run; false when it cannot.
    bool ensureRunning();
    // Installs the bank that keys play from; the one it replaces is retired.
    void setBank(std::unique_ptr<VoiceBank> bank);
    void setRoom(Room room);
    // Plays the buffer once, centred, at rate 1 and the given gain.
    void audition(const std::vector<float>& buffer, float gain);
    // Every second: frees aged banks and pauses the output when it has been idle.
    void tick();
    // The output volume, 0...1.
    void setVolume(float volume);
    float volume() const { return volume_.load(std::memory_order_relaxed); }

    bool isRunning() const { return output_->isRunning(); }
    SamplerCore& core() { return core_; }
    const VoiceBank* bank() const { return bank_.get(); }
    const RetiredBanks& retired() const { return retired_; }
    const RoomReverb& room() const { return room_; }
    const AudioOutput& output() const { return *output_; }

    // How far back, in frames, the engine keeps what it needs to render again: the
    // longest queue an output may rewrite.
    static constexpr std::uint32_t historyFrames = 2048;

private:
    void render(std::uint32_t frames, float* left, float* right,
                std::uint64_t nowNanos) noexcept override;
    void restart() noexcept override;
    std::uint32_t rewindLimit() const noexcept override;
    bool rewind(std::uint32_t frames) noexcept override;
    // The sampler, then the room, the limiter and the volume, gliding to `volume` over
    // `glide` frames. Audio thread.
    void process(std::uint32_t frames, std::uint32_t glide, float* left, float* right,
                 float volume) noexcept;
    // The output lost its server or device and has stopped.
    void outputLost();
    // Keeps a render history when the output rewinds, none otherwise. Control thread,
    // while no render runs.
    void keepHistory(bool keep);
    bool idleBeyondLimit(std::uint64_t now) const;

    const DeviceFacts& devices_;
    Clock clock_;
    SamplerCore core_{AudioOutput::sampleRate, 512};
    RoomReverb room_{AudioOutput::sampleRate};
    PeakLimiter limiter_{AudioOutput::sampleRate};
    std::atomic<float> volume_{1};
    // Audio thread. A change of volume glides while sound plays; after silence (and
    // at the start) the next sound begins at the volume as it is, so that a quiet
    // setting is quiet from the first key.
    float appliedVolume_ = 1;
    bool quiet_ = true; // the last buffer was silent
    // A new stream is on its way: its first render drops the voices gone stale.
    std::atomic<bool> fresh_{false};
    std::unique_ptr<VoiceBank> bank_;
    RetiredBanks retired_;
    std::optional<std::uint64_t> lastUse_; // absent: never used
    QTimer timer_;

    // One render call as it began: where, how long, the state of every stage and the
    // voices it started, so that rewind() can go back to it and render on from there
    // exactly as before. Audio thread, in memory made up front.
    struct Call {
        static constexpr int startsKept = 16;
        std::uint64_t position = 0;
        std::uint32_t frames = 0;
        float volume = 1;
        SamplerCore::Snapshot core;
        RoomReverb::Snapshot room;
        PeakLimiter limiter;
        float appliedVolume = 1;
        bool quiet = true;
        std::array<tessul_event, startsKept> starts{};
        int startCount = 0;
        bool complete = true; // every voice it started is in `starts`
    };
    // Empty for an output that never rewinds: nothing is kept then.
    std::vector<Call> history_;  // a ring of the newest calls
    std::size_t newest_ = 0;     // index of the newest call
    std::size_t kept_ = 0;       // calls in the ring
    std::uint64_t position_ = 0; // the frame the next render starts at
    std::vector<float> scratchLeft_, scratchRight_;
    // Last, so that its stream stops before anything it renders from goes away.
    std::unique_ptr<AudioOutput> output_;
};

} // namespace tessul
