/*
 * Checks that rendering gives the same floats whether it runs alone or beside other renders. Each
 * test first makes a reference result on its own, then repeats the work from several threads that
 * share the sample source and the job or board, and compares after joining them. Equality is
 * exact, with no tolerance, so even a different order of summing floats could fail a test.
 */
#include "core/BoardRender.h"
#include "core/Renderer.h"
#include "core/SyntheticSamples.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessul {
namespace {

// The render service fans strokes out over every core with one shared sample
// source: renders running at once must neither race nor differ from one alone.
TEST(RendererConcurrencyTest, ParallelRendersShareOnlyTheSourceAndMatchASerialRender) {
    testing::SyntheticSamples library;
    for (std::uint64_t k = 0; k < 4; ++k) {
        library.add("s" + std::to_string(k), testing::keystroke(k + 1, 300 + 50 * k));
    }
    library.add("part/click", testing::keystroke(9, 50, 4000));
    library.add("part/rattle", testing::keystroke(10, 50, 6000));

    // The layer names must match those added to the library above.
    SoundSpec sound("s", "S", "#000000",
                    StrokeSpec({LayerSpec(LayerPart::bottomOut, {"s0", "s1", "s2", "s3"})}),
                    std::nullopt, SwitchParts{});
    sound.switchParts.type = SwitchType::clicky;
    sound.variations = 3;
    Board board("b", "B", "", "#000000", BuildParts{}, {sound}, {});
    board.build.plate = Plate::brass;
    const RenderJob job(sound, board, true, false);
    const auto expected = Renderer::renderAll(job, library, 1);

    constexpr int threads = 4;
    // Sized before any thread starts: each worker assigns its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<std::map<Velocity, std::vector<std::vector<float>>>> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The index is captured by value because the loop changes it while workers run; the rest
        // is shared by reference and outlives the joins.
        workers.emplace_back([&, t] {
            results[static_cast<std::size_t>(t)] = Renderer::renderAll(job, library, 1);
        });
    }
    // Joining makes the workers' writes visible here, so results may be read only afterwards.
    for (auto& w : workers) {
        w.join();
    }
    for (const auto& r : results) {
        EXPECT_EQ(r, expected);
    }
}

// Builds share the render workers that live on between them; a build that finds them
// busy with another starts threads of its own. Either way the bank is the same.
TEST(RendererConcurrencyTest, BoardsBuiltAtOnceGiveTheBanksTheyGiveAlone) {
    testing::SyntheticSamples library;
    library.add("a", testing::keystroke(1));
    library.add("b", testing::keystroke(2, 300, 900));
    std::vector<SoundSpec> sounds;
    for (int i = 0; i < 3; ++i) {
        SoundSpec sound("s" + std::to_string(i), "S", "#000000",
                        StrokeSpec({LayerSpec(LayerPart::bottomOut, {"a", "b"})}),
                        StrokeSpec({LayerSpec(LayerPart::topOut, {"b"})}), SwitchParts{});
        sound.variations = 3;
        sounds.push_back(std::move(sound));
    }
    const Board board("b", "B", "", "#000000", BuildParts{}, sounds, {});
    using Pools = std::map<std::string, std::vector<std::vector<float>>>;
    // Copies every pool into plain vectors. Samples point into their bank, so comparing them
    // directly would compare addresses, which differ between two banks with equal sound.
    const auto contents = [](const VoiceBank& bank) {
        Pools out;
        for (const auto& [key, pool] : bank.pools()) {
            for (const Sample& s : pool) {
                out[key].emplace_back(s.data, s.data + s.length);
            }
        }
        return out;
    };
    // The bank returned by build lives until the end of this statement, long enough for contents
    // to copy it.
    const Pools alone = contents(*BoardRender::build(board, library, 1));

    constexpr int builds = 3;
    std::vector<Pools> results(builds);
    std::vector<std::thread> callers;
    for (int b = 0; b < builds; ++b) {
        callers.emplace_back([&, b] {
            // Two rounds per caller let builds overlap at different stages; the slot keeps the
            // second round's bank.
            for (int round = 0; round < 2; ++round) {
                results[static_cast<std::size_t>(b)] =
                    contents(*BoardRender::build(board, library, 3));
            }
        });
    }
    for (auto& c : callers) {
        c.join();
    }
    for (const Pools& r : results) {
        EXPECT_EQ(r, alone);
    }
}

} // namespace
} // namespace tessul
