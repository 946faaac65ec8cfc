/*
 * Checks a board against the bounds in the header and answers false at the first one broken,
 * without telling which. Sizes and texts are compared directly, while layer samples and strokes
 * are totalled over the whole board. The board is only read, never cut down to fit.
 */
#include "core/Limits.h"

#include "core/Board.h"
#include "core/BoardRender.h"

#include <algorithm>

namespace tessul::Limits {

namespace {

// Counts bytes, not characters: 128 two-byte UTF-8 letters just fit, one more does not.
bool isShort(const std::string& text) {
    return text.size() <= textBytes;
}

bool allShort(const std::vector<std::string>& texts) {
    return std::all_of(texts.begin(), texts.end(), isShort);
}

// Adds to the caller's running total, so press and release strokes of all sounds share one count;
// after a false the total is partial.
bool fits(const StrokeSpec& stroke, std::size_t& samples) {
    for (const LayerSpec& layer : stroke.layers) {
        samples += layer.samples.size();
        if (!allShort(layer.samples)) {
            return false;
        }
    }
    return stroke.layers.size() <= layersPerStroke &&
           stroke.chain.bodyModes.size() <= bodyModesPerChain;
}

// An assignment without a sound has no text to measure and fits.
bool fits(const Assignment& assignment) {
    return !assignment.sound || isShort(*assignment.sound);
}

} // namespace

bool fits(const Board& board) {
    if (board.sounds.size() > soundsPerBoard || board.keys.size() > keysPerBoard ||
        board.credits.size() > creditsPerBoard || !allShort(board.credits)) {
        return false;
    }
    for (const std::string* text : {&board.id, &board.name, &board.detail, &board.colorHex}) {
        if (!isShort(*text)) {
            return false;
        }
    }
    std::size_t samples = 0;
    for (const SoundSpec& sound : board.sounds) {
        if (sound.variations > variationsPerSound || !isShort(sound.id) || !isShort(sound.name) ||
            !isShort(sound.colorHex) || !fits(sound.press, samples) ||
            (sound.release && !fits(*sound.release, samples))) {
            return false;
        }
    }
    // No layer has its own bound: one layer of 16384 names passes if no other layer names a
    // sample.
    if (samples > layerSamplesPerBoard) {
        return false;
    }
    for (const auto& [group, assignment] : board.groups) {
        if (!fits(assignment)) {
            return false;
        }
    }
    for (const auto& [key, assignment] : board.keys) {
        if (!isShort(key) || !fits(assignment)) {
            return false;
        }
    }
    // Needed besides the bounds per sound: 64 sounds of 16 variations pass those, yet make 1024
    // variations.
    return BoardRender::strokes(board) <= strokesPerBoard;
}

} // namespace tessul::Limits
