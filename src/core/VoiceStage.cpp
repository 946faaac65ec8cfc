#include "core/VoiceStage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessul {

VoiceStage VoiceStage::binaural(float pan, double sampleRate) {
    const double a = std::min(std::fabs(static_cast<double>(pan)), 1.0);
    if (a <= 0.01) {
        return none;
    }
    // The head shades the far ear more the further the key sits to the side.
    const double cutoffHz = 20000.0 - 14000.0 * a;
    VoiceStage stage;
    stage.itdFrames = static_cast<float>(maxDelay * a * sampleRate);
    stage.farLowpass =
        static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / sampleRate));
    stage.farEar = pan > 0 ? 1 : 2;
    return stage;
}

} // namespace tessul
