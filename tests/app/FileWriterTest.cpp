/*
 * Checks a writer that queues file writes and removals: the last request for a path decides what
 * is on disk after flush() or after the writer is destroyed.
 */
#include "app/FileWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace tessul {
namespace {

TEST(FileWriter, everyFileEndsWithItsNewestContents) {
    test::TempFolder folder;
    const auto a = folder.path() / "a.json";
    const auto b = folder.path() / "b.json";
    FileWriter writer;
    for (int i = 1; i <= 200; ++i) {
        writer.write(a, "a" + std::to_string(i));
        if (i % 3 == 0) {
            writer.write(b, "b" + std::to_string(i));
        }
    }
    writer.flush();
    EXPECT_EQ(test::contents(a), "a200");
    // 198 is the last multiple of 3 up to 200, and b gets 66 writes in total.
    EXPECT_EQ(test::contents(b), "b198");
    // An upper bound, since how many waiting writes are folded depends on timing.
    EXPECT_LE(writer.done(), 200u + 66u) << "waiting writes of one file were folded";
}

TEST(FileWriter, aRemovalAfterAWriteWinsAndAWriteAfterItComesBack) {
    test::TempFolder folder;
    const auto a = folder.path() / "a.json";
    const auto b = folder.path() / "b.json";
    FileWriter writer;
    writer.write(a, "saved");
    writer.remove(a); // a board deleted right after its last edit stays deleted
    writer.write(b, "old");
    writer.remove(b);
    writer.write(b, "new");
    writer.flush();
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(test::contents(b), "new");
}

TEST(FileWriter, whatIsQueuedIsWrittenBeforeTheWriterGoes) {
    test::TempFolder folder;
    {
        // No flush here: the destructor at the end of this block has to finish the queue. Twenty
        // different paths mean no write can replace another.
        FileWriter writer;
        for (int i = 0; i < 20; ++i) {
            writer.write(folder.path() / (std::to_string(i) + ".json"), std::to_string(i));
        }
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(test::contents(folder.path() / (std::to_string(i) + ".json")), std::to_string(i));
    }
}

} // namespace
} // namespace tessul
