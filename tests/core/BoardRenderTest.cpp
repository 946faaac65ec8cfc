#include "core/BoardRender.h"
#include "core/Renderer.h"
#include "core/SyntheticSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tessul {
namespace {

using testing::keystroke;
using testing::SyntheticSamples;
using Pools = std::map<std::string, std::vector<std::vector<float>>>;

Pools contents(const VoiceBank& bank) {
    Pools out;
    for (const auto& [key, pool] : bank.pools()) {
        for (const Sample& s : pool) {
            out[key].emplace_back(s.data, s.data + s.length);
        }
    }
    return out;
}

// The build as a plain loop: every task in turn, its pools added in task order.
Pools oneByOne(const Board& board, const SampleSource& library) {
    VoiceBank bank;
    for (const BoardRender::Job& job : BoardRender::jobs(board)) {
        if (job.release) {
            std::vector<std::vector<float>> strokes;
            for (std::int64_t v = 0; v < std::clamp<std::int64_t>(job.job.sound.variations, 1, 8);
                 ++v) {
                strokes.push_back(Renderer::render(job.job, Velocity::medium, v, library, 1));
            }
            bank.add(VoiceBank::releaseKey(job.key), strokes);
            continue;
        }
        for (const auto& [velocity, strokes] : Renderer::renderAll(job.job, library, 1)) {
            bank.add(VoiceBank::key(job.key, job.job.stabs.has_value(), velocity), strokes);
        }
    }
    return contents(bank);
}

SoundSpec soundOf(const std::string& id, std::vector<std::string> samples, std::int64_t variations,
                  bool release) {
    const LayerSpec layer(LayerPart::bottomOut, std::move(samples));
    SoundSpec sound(id, id, "#8E8E93", StrokeSpec({layer}),
                    release ? std::optional(StrokeSpec({layer})) : std::nullopt, SwitchParts{});
    sound.variations = variations;
    return sound;
}

TEST(BoardRenderTest, StrokesFannedOutOverAnyThreadCountFillTheBankOfTheTasksInTurn) {
    SyntheticSamples library;
    library.add("a", keystroke(1));
    library.add("b", keystroke(2, 300, 900));
    library.add("part/rattle", keystroke(7, 50, 6000, 0.5));
    // "space" is stabilised and has a release; two sounds share the id "twin", and of
    // those the later one is silent, so the earlier one's pools stay; the "gone"
    // sound renders nothing at all.
    const Assignment space{.sound = "space"};
    Board board("b", "Board", "", "#8E8E93", BuildParts{},
                {soundOf("keys", {"a", "b"}, 5, false), soundOf("space", {"b"}, 12, true),
                 soundOf("twin", {"a"}, 3, true), soundOf("twin", {"missing"}, 4, false),
                 soundOf("gone", {"missing"}, 2, true)},
                {{KeyGroup::alphas, Assignment{.sound = "keys"}},
                 {KeyGroup::space, space},
                 {KeyGroup::enter, space}});
    board.feel.variation = 0.7;

    const Pools want = oneByOne(board, library);
    ASSERT_EQ(want.size(), 17u);
    EXPECT_EQ(want.at("space|release").size(), 8u);
    EXPECT_EQ(want.at("twin|key|2").size(), 3u);
    EXPECT_FALSE(want.contains("gone|release"));
    for (unsigned threads : {1u, 3u, 0u}) {
        EXPECT_EQ(contents(*BoardRender::build(board, library, threads)), want) << threads;
    }

    // The later of two same-id sounds wins when both play.
    board.sounds[3].press.layers[0].samples = {"b"};
    const Pools later = contents(*BoardRender::build(board, library, 4));
    EXPECT_EQ(later, oneByOne(board, library));
    EXPECT_EQ(later.at("twin|key|1").size(), 4u);
}

} // namespace
} // namespace tessul
