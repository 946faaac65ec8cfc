// A build fans its strokes out over every core and gathers the results under one
// lock; the ThreadSanitizer run checks that hand-over, and every build of the same
// board must give the same bank whatever order the workers finish in.
#include "app/RenderService.h"

#include "core/SyntheticSamples.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using testing::keystroke;
using testing::SyntheticSamples;

TEST(RenderServiceStressTest, ParallelBuildsOfOneBoardGiveTheSameBank) {
    SyntheticSamples library;
    library.add("a", keystroke(1));
    library.add("b", keystroke(2, 300, 900));
    std::vector<SoundSpec> sounds;
    for (int i = 0; i < 6; ++i) {
        const LayerSpec layer(LayerPart::bottomOut, {i % 2 == 0 ? "a" : "b"}, 0);
        SoundSpec sound("s" + std::to_string(i), "Sound", "#8E8E93", StrokeSpec({layer}),
                        StrokeSpec({layer}), SwitchParts{});
        sound.variations = 2;
        sounds.push_back(std::move(sound));
    }
    const Board board("b", "Board", "", "#8E8E93", BuildParts{}, sounds,
                      {{KeyGroup::space, Assignment{.sound = "s1"}}});

    const auto first = RenderService::build(board, library);
    // Key and release pools of every sound; stabilised ones of s0 (the keys of no
    // group) and s1.
    ASSERT_EQ(first->pools().size(), 6u * 4u + 2u * 3u);
    for (int round = 0; round < 2; ++round) {
        const auto again = RenderService::build(board, library);
        ASSERT_EQ(again->pools().size(), first->pools().size());
        for (const auto& [key, pool] : first->pools()) {
            const auto& other = again->pool(key);
            ASSERT_EQ(other.size(), pool.size()) << key;
            for (std::size_t i = 0; i < pool.size(); ++i) {
                ASSERT_EQ(std::vector<float>(other[i].data, other[i].data + other[i].length),
                          std::vector<float>(pool[i].data, pool[i].data + pool[i].length))
                    << key << " " << i;
            }
        }
    }
}

} // namespace
} // namespace tessul
