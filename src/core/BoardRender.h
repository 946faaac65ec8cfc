// The whole render of one board into a voice bank: the tasks a board needs (a press
// task per sound, a stabilised one for sounds that stabilised keys play, a release
// task per release stroke), every stroke of them fanned out over worker threads, and
// each pool kept as soon as its last stroke is done, so that a build never holds
// more than its bank and the strokes being rendered.
#pragma once

#include "core/Board.h"
#include "core/RenderJob.h"
#include "core/SampleSource.h"
#include "core/VoiceBank.h"

#include <memory>
#include <string>
#include <vector>

namespace tessul::BoardRender {

// One render task of a build.
struct Job {
    std::string key; // the sound's id; its pool keys are made from it
    RenderJob job;
    bool release = false;
    bool operator==(const Job&) const = default;
};

// A release stroke is rendered in at most this many variants, all at medium velocity.
inline constexpr std::int64_t releaseVariants = 8;

// The tasks of a build, in the order their pools are filled.
std::vector<Job> jobs(const Board& board);

// How many strokes a build of the board renders: what its bank holds at most.
std::size_t strokes(const Board& board);

// The bank of every task's pools, on the calling thread and `threads` - 1 more (0:
// one thread per core). The same board and samples give the same bank whatever the
// thread count. The library must allow lookups from several threads at once.
std::unique_ptr<VoiceBank> build(const Board& board, const SampleSource& library,
                                 unsigned threads = 0);

} // namespace tessul::BoardRender
