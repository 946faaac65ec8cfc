// The earphone stage of one voice: how far the far ear lags behind the near one and
// how much the head shades it. Worked out on the main thread, carried to the audio
// thread in the voice's start record.
#pragma once

#include <cstdint>

namespace tessul {

struct VoiceStage {
    float itdFrames = 0;     // delay of the far ear in frames
    float farLowpass = 0;    // one-pole coefficient of the far ear; 0 = no filter
    std::int32_t farEar = 0; // 0 plain stereo, 1 the left ear is far, 2 the right ear is far

    static const VoiceStage none;
    // The interaural delay, in seconds, of a voice fully to one side.
    static constexpr double maxDelay = 0.00066;

    // The stage of a voice at `pan` (-1 left ... 1 right): the ear away from the key
    // hears it later and duller, the more so the further out the key sits.
    static VoiceStage binaural(float pan, double sampleRate);

    bool operator==(const VoiceStage&) const = default;
};

inline constexpr VoiceStage VoiceStage::none{};

} // namespace tessul
