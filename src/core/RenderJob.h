// The request to render one stroke of one sound of a board: everything the renderer
// needs, copied out of the board so that later edits do not reach a running render.
#pragma once

#include "core/Board.h"

#include <optional>

namespace tessul {

struct RenderJob {
    SoundSpec sound;
    BuildParts build;         // as configured now
    BuildParts recordedBuild; // as the recordings were made
    // Present only for a stabilised key, which then gets the rattle layer.
    std::optional<StabParts> stabs;
    Character boardCharacter; // added to the sound's own
    double variation = 0;     // random variation between rendered variants
    bool isRelease = false;   // the release stroke instead of the press stroke

    RenderJob() = default;
    RenderJob(SoundSpec sound_, BuildParts build_, BuildParts recordedBuild_,
              std::optional<StabParts> stabs_, Character boardCharacter_, double variation_,
              bool isRelease_)
        : sound(std::move(sound_)), build(std::move(build_)),
          recordedBuild(std::move(recordedBuild_)), stabs(stabs_), boardCharacter(boardCharacter_),
          variation(variation_), isRelease(isRelease_) {}
    // The board's build, recorded build, character and typing-feel variation; its
    // stabilisers only when `stabilised`. The board itself is not kept.
    RenderJob(SoundSpec sound_, const Board& board, bool stabilised, bool isRelease_)
        : RenderJob(std::move(sound_), board.build, board.recordedBuild,
                    stabilised ? std::optional<StabParts>(board.stabs) : std::nullopt,
                    board.character, board.feel.variation, isRelease_) {}

    bool operator==(const RenderJob&) const = default;
};

} // namespace tessul
