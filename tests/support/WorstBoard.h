// The costliest board a file may hold: every bound of core/Limits.h reached at once.
// Its strokes fill the bank's bound, each with every layer it may have, spread over
// the longest stroke, through every body mode ringing as long as a stroke allows and
// shifted four octaves down, so that each stroke renders as long and as slowly as a
// stroke can. Every text is as long as a text may be.
#pragma once

#include "core/BoardFile.h"
#include "core/BoardRender.h"
#include "core/Limits.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tessul::test {

// A text of the longest length a board allows, starting with `head`.
inline std::string longest(const std::string& head) {
    std::string out = head;
    out.resize(Limits::textBytes, '~');
    return out;
}

// Names for as many samples of the longest length a file carries as fill a board
// file's bound on embedded audio.
inline std::vector<std::string> worstEmbeddedNames() {
    std::vector<std::string> out;
    const auto count =
        static_cast<std::size_t>(Limits::embeddedFramesPerBoard) / BoardFile::maxSampleFrames;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(longest("user/" + std::to_string(i) + "/"));
    }
    return out;
}

// Layers that play `recordings` and `embedded` in turn; neither may be empty.
inline Board worstBoard(const std::vector<std::string>& recordings,
                        const std::vector<std::string>& embedded) {
    Board board(longest("worst"), longest("Worst"), longest("detail"), longest("#"), BuildParts{},
                {}, {});
    board.credits.assign(Limits::creditsPerBoard, longest("credit"));
    board.feel.variation = 1;

    StrokeSpec stroke;
    for (std::size_t m = 0; m < Limits::bodyModesPerChain; ++m) {
        stroke.chain.bodyModes.emplace_back(150 + 97.0 * static_cast<double>(m), 1e9, -6);
    }
    stroke.chain.bodyMix = 0.5;
    stroke.chain.pitch = -48;
    for (std::size_t l = 0; l < Limits::layersPerStroke; ++l) {
        stroke.layers.emplace_back(LayerPart::bottomOut, std::vector<std::string>{},
                                   150.0 * static_cast<double>(l), -6, 0);
    }

    // Sounds as costly as the strokes left allow; the stabilised keys play the first
    // ones, which so render twice.
    const std::int64_t stabilised = 6;
    std::size_t left = Limits::strokesPerBoard;
    for (std::size_t s = 0; s < Limits::soundsPerBoard && left > 0; ++s) {
        const std::int64_t presses = std::ssize(board.sounds) < stabilised ? 6 : 3;
        std::int64_t v = Limits::variationsPerSound;
        const auto cost = [&](std::int64_t n) {
            return static_cast<std::size_t>(presses * n +
                                            std::min(n, BoardRender::releaseVariants));
        };
        while (v > 1 && cost(v) > left) {
            --v;
        }
        if (cost(v) > left) {
            break;
        }
        left -= cost(v);
        SoundSpec sound(longest("s" + std::to_string(s) + "-"), longest("Sound"), longest("#"),
                        stroke, stroke, SwitchParts{});
        sound.variations = v;
        board.sounds.push_back(std::move(sound));
    }

    // The sample names the bound allows, spread over every layer.
    std::vector<LayerSpec*> layers;
    for (SoundSpec& sound : board.sounds) {
        for (StrokeSpec* s : {&sound.press, &*sound.release}) {
            for (LayerSpec& layer : s->layers) {
                layers.push_back(&layer);
            }
        }
    }
    for (std::size_t n = 0; n < Limits::layerSamplesPerBoard; ++n) {
        const std::vector<std::string>& from = n % 2 == 0 ? embedded : recordings;
        layers[n % layers.size()]->samples.push_back(from[(n / 2) % from.size()]);
    }

    const std::vector<std::int64_t> stabilisedKeys = {49, 36, 76, 51, 56, 60};
    for (std::size_t k = 0; k < Limits::keysPerBoard; ++k) {
        Assignment a;
        a.sound = board.sounds[k % board.sounds.size()].id;
        board.keys[std::to_string(k)] = a;
    }
    for (std::size_t k = 0; k < stabilisedKeys.size(); ++k) {
        board.keys[std::to_string(stabilisedKeys[k])].sound =
            board.sounds[k % board.sounds.size()].id;
    }
    return board;
}

} // namespace tessul::test
