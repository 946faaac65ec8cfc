/*
 * Runs six worker threads against one sample library while the main thread replaces user samples
 * under names those workers are using. Two workers render strokes and check that the output is
 * finite; the other four fetch buffers and check their contents. The threads share the library and
 * four atomics: a stop flag and three counters that are read for good after the joins. The main
 * thread does its writes, waits for progress from both kinds of worker, raises the flag, joins,
 * and then checks the final state of the library.
 */
#include "app/SampleLibrary.h"
#include "core/Renderer.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace tessul {
namespace {

// Render workers look samples up by name, and render strokes from them, while the
// main thread adds and replaces user samples; every buffer a worker gets is whole
// and never changes afterwards.
TEST(SampleLibraryStressTest, WorkersReadSamplesWhileTheMainThreadAddsThem) {
    test::TempHome home;
    SampleLibrary library;
    // The shared name must exist before the workers start. The added names do not, so early
    // lookups of those can find nothing.
    library.addUser(std::vector<float>(256, 0.0f), "first", LayerPart::bottomOut, "user/shared");

    std::atomic<bool> done{false};
    std::atomic<long> lookups{0};
    std::atomic<long> broken{0};
    std::atomic<long> renders{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w) {
        workers.emplace_back([&, w] {
            // The six workers map to three names: 0 and 3 take added-0, 1 and 4 added-1, 2 and 5
            // added-2. Workers 0 and 1 are the renderers.
            const std::string mine = "user/added-" + std::to_string(w % 3);
            const RenderJob job(
                SoundSpec("s", "S", "#8E8E93",
                          StrokeSpec({LayerSpec(LayerPart::bottomOut, {"user/shared", mine}, 0)}),
                          std::nullopt, SwitchParts{}),
                BuildParts{}, BuildParts{}, std::nullopt, Character{}, 0.5, false);
            for (std::int64_t variant = 0; !done.load(std::memory_order_acquire); ++variant) {
                if (w < 2) {
                    const auto stroke =
                        Renderer::render(job, Velocity::medium, variant % 2, library, 1);
                    if (!std::all_of(stroke.begin(), stroke.end(),
                                     [](float x) { return std::isfinite(x); })) {
                        broken.fetch_add(1, std::memory_order_relaxed);
                    }
                    renders.fetch_add(1, std::memory_order_relaxed);
                    continue;
                }
                for (const std::string& name : {std::string("user/shared"), mine}) {
                    const auto buffer = library.samples(name);
                    if (!buffer) {
                        continue;
                    }
                    // Every buffer is made of one value throughout.
                    const float first = buffer->front();
                    // A buffer overwritten in place during this scan would show two values, since
                    // each round writes a different level.
                    for (const float v : *buffer) {
                        if (v != first) {
                            broken.fetch_add(1, std::memory_order_relaxed);
                            break;
                        }
                    }
                    lookups.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    }

    for (int round = 1; round <= 30; ++round) {
        // Sixty-fourths are exact in a float, so rounds 1 to 30 give thirty distinct levels, none
        // of them the initial zero.
        const auto level = static_cast<float>(round) / 64.0f;
        library.addUser(std::vector<float>(256 + static_cast<std::size_t>(round), level), "again",
                        LayerPart::bottomOut, "user/shared");
        library.addUser(std::vector<float>(128, level), "added", LayerPart::click,
                        "user/added-" + std::to_string(round % 3));
    }
    // Let every kind of worker have its turn before they stop, however the threads
    // were scheduled.
    while (renders.load() == 0 || lookups.load() == 0) {
        std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
    for (auto& t : workers) {
        t.join();
    }

    EXPECT_EQ(broken.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    EXPECT_GT(renders.load(), 0);
    // The shared name plus added-0, added-1 and added-2: adding under a name already in use
    // replaces the entry.
    EXPECT_EQ(library.userSamples().size(), 4u);
    ASSERT_TRUE(library.samples("user/shared"));
    // The last round wins: 256 + 30 = 286 frames.
    EXPECT_EQ(library.samples("user/shared")->size(), 286u);
}

} // namespace
} // namespace tessul
