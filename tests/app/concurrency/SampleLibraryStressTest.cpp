#include "app/SampleLibrary.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tessul {
namespace {

// Render workers look samples up by name while the main thread adds and replaces
// user samples; every buffer a worker gets is whole and never changes afterwards.
TEST(SampleLibraryStressTest, WorkersReadSamplesWhileTheMainThreadAddsThem) {
    test::TempHome home;
    SampleLibrary library;
    library.addUser(std::vector<float>(256, 0.0f), "first", LayerPart::bottomOut, "user/shared");

    std::atomic<bool> done{false};
    std::atomic<long> lookups{0};
    std::atomic<long> broken{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w) {
        workers.emplace_back([&, w] {
            const std::string mine = "user/added-" + std::to_string(w % 3);
            while (!done.load(std::memory_order_acquire)) {
                for (const std::string& name : {std::string("user/shared"), mine}) {
                    const auto buffer = library.samples(name);
                    if (!buffer) {
                        continue;
                    }
                    // Every buffer is made of one value throughout.
                    const float first = buffer->front();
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
        const auto level = static_cast<float>(round) / 64.0f;
        library.addUser(std::vector<float>(256 + static_cast<std::size_t>(round), level), "again",
                        LayerPart::bottomOut, "user/shared");
        library.addUser(std::vector<float>(128, level), "added", LayerPart::click,
                        "user/added-" + std::to_string(round % 3));
    }
    done.store(true, std::memory_order_release);
    for (auto& t : workers) {
        t.join();
    }

    EXPECT_EQ(broken.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(library.userSamples().size(), 4u);
    ASSERT_TRUE(library.samples("user/shared"));
    EXPECT_EQ(library.samples("user/shared")->size(), 286u);
}

} // namespace
} // namespace tessul
