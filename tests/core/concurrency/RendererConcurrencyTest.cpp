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
    std::vector<std::map<Velocity, std::vector<std::vector<float>>>> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            results[static_cast<std::size_t>(t)] = Renderer::renderAll(job, library, 1);
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    for (const auto& r : results) {
        EXPECT_EQ(r, expected);
    }
}

} // namespace
} // namespace tessul
