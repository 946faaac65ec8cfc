/*
 * Checks a board against the bounds, sound by sound, and stops at the first breach. Bounds are
 * inclusive: 64 sounds pass, 65 do not.
 */
#include "core/Limits.h"

#include "core/Board.h"

namespace tessul::Limits {

namespace {

bool fits(const StrokeSpec& stroke) {
    return stroke.layers.size() <= layersPerStroke &&
           stroke.chain.bodyModes.size() <= bodyModesPerChain;
}

} // namespace

bool fits(const Board& board) {
    if (board.sounds.size() > soundsPerBoard) {
        return false;
    }
    for (const SoundSpec& sound : board.sounds) {
        if (sound.variations > variationsPerSound || !fits(sound.press) ||
            (sound.release && !fits(*sound.release))) {
            // A missing release stroke costs nothing and passes.
            return false;
        }
    }
    return true;
}

} // namespace tessul::Limits
