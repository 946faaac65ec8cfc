#include "app/FileWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tessul {
namespace {

// Several threads queue writes of their own files while another flushes; the writer
// thread takes them as they come. Every file ends with the newest contents queued.
TEST(FileWriterStressTest, QueuedWritesFromSeveralThreadsEndWithTheNewest) {
    test::TempFolder folder;
    FileWriter writer;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const auto file = folder.path() / ("f" + std::to_string(t) + ".json");
            for (int i = 0; i < 300; ++i) {
                writer.write(file, std::to_string(t) + ":" + std::to_string(i));
                if (i % 50 == 0) {
                    writer.remove(file);
                }
            }
        });
    }
    std::thread flusher([&] {
        for (int i = 0; i < 20; ++i) {
            writer.flush();
            std::this_thread::yield();
        }
    });
    for (auto& t : threads) {
        t.join();
    }
    flusher.join();
    writer.flush();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(test::contents(folder.path() / ("f" + std::to_string(t) + ".json")),
                  std::to_string(t) + ":299");
    }
}

} // namespace
} // namespace tessul
