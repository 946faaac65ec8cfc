// The room around the keyboard: a small stereo reverberator (parallel damped combs
// into series all-passes) with three room presets, a wet/dry mix and a bypass. Its
// delay lines are allocated once, for the largest room, so the audio thread never
// allocates; settings made on the main thread take effect at the next buffer.
#pragma once

#include "core/EnumTraits.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace tessul {

class RoomReverb {
public:
    enum class Preset { smallRoom, mediumRoom, mediumChamber };

    explicit RoomReverb(double sampleRate = 48000);
    RoomReverb(const RoomReverb&) = delete;
    RoomReverb& operator=(const RoomReverb&) = delete;

    // Main thread.
    void setPreset(Preset preset) noexcept { preset_.store(preset, std::memory_order_relaxed); }
    // Per cent of the output that is reverberation, 0...100.
    void setMix(float percent) noexcept { mix_.store(percent, std::memory_order_relaxed); }
    // A bypassed reverb passes the sound unchanged.
    void setBypass(bool on) noexcept { bypass_.store(on, std::memory_order_relaxed); }
    Preset preset() const noexcept { return preset_.load(std::memory_order_relaxed); }
    float mix() const noexcept { return mix_.load(std::memory_order_relaxed); }
    bool bypassed() const noexcept { return bypass_.load(std::memory_order_relaxed); }

    // Audio thread: no allocation, no lock. Processes both channels in place.
    void process(std::int64_t frames, float* left, float* right) noexcept;

    // The reverb's state, its tail included, kept so that it can go back to it. Made
    // on the control thread; saved and restored on the audio thread, without
    // allocating. The settings are not part of it.
    class Snapshot;
    Snapshot makeSnapshot() const;
    void save(Snapshot& snapshot) const noexcept;
    void restore(const Snapshot& snapshot) noexcept;

private:
    static constexpr int combs = 8;
    static constexpr int allpasses = 4;

    struct Line {
        float* data = nullptr;
        std::int64_t length = 0;
        std::int64_t at = 0;
        float state = 0; // the comb's damping low-pass
    };
    struct Channel {
        std::array<Line, combs> comb;
        std::array<Line, allpasses> allpass;
    };

public:
    class Snapshot {
    public:
        Snapshot() = default;

    private:
        friend class RoomReverb;
        std::unique_ptr<float[]> memory_;
        std::array<Channel, 2> channels_{};
        Preset applied_ = Preset::smallRoom;
        bool live_ = false;
        float feedback_ = 0;
        float damp_ = 0;
    };

private:
    // Calls f(line, tuning) for every delay line in the order they sit in memory_:
    // each channel's combs, then its all-passes.
    template <typename F> void eachLine(F&& f);
    void apply(Preset preset) noexcept;

    double sampleRate_;
    std::atomic<Preset> preset_{Preset::smallRoom};
    std::atomic<float> mix_{0};
    std::atomic<bool> bypass_{true};

    // Audio thread.
    std::unique_ptr<float[]> memory_;
    std::int64_t memoryLength_ = 0;
    std::array<Channel, 2> channels_{};
    Preset applied_ = Preset::smallRoom;
    bool live_ = false; // processed the previous buffer, so its lines hold a tail
    float feedback_ = 0;
    float damp_ = 0;
};

template <> struct EnumTraits<RoomReverb::Preset> {
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumCase<RoomReverb::Preset>, 3> cases = {{
        {RoomReverb::Preset::smallRoom, "smallRoom", ""},
        {RoomReverb::Preset::mediumRoom, "mediumRoom", ""},
        {RoomReverb::Preset::mediumChamber, "mediumChamber", ""},
    }};
};

} // namespace tessul
