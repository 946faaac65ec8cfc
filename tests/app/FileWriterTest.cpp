/*
 * Checks that a queue of file writes and removals leaves on disk what the last request for each
 * file asked for. Tests queue work on a writer and then either call flush() or let the writer be
 * destroyed, and read the disk only after that. For failures, FailingFolder supplies a path that
 * cannot be written until mend(), and Outcomes collects what the writer reports from its own
 * thread.
 */
#include "app/FileWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessul {
namespace {

TEST(FileWriter, everyFileEndsWithItsNewestContents) {
    test::TempFolder folder;
    const auto a = folder.path() / "a.json";
    const auto b = folder.path() / "b.json";
    FileWriter writer;
    // b is written when i divides by 3: 66 times, the last at i = 198, so b must end as "b198"
    // while a ends as "a200".
    for (int i = 1; i <= 200; ++i) {
        writer.write(a, "a" + std::to_string(i));
        if (i % 3 == 0) {
            writer.write(b, "b" + std::to_string(i));
        }
    }
    writer.flush();
    EXPECT_EQ(test::contents(a), "a200");
    EXPECT_EQ(test::contents(b), "b198");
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
        // No flush here: the end of this block destroys the writer, and that alone must put all 20
        // files on disk.
        FileWriter writer;
        for (int i = 0; i < 20; ++i) {
            writer.write(folder.path() / (std::to_string(i) + ".json"), std::to_string(i));
        }
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(test::contents(folder.path() / (std::to_string(i) + ".json")), std::to_string(i));
    }
}

// A "Boards" folder that is a plain file fails every write, whoever runs the test;
// making it a folder is the disk getting room again.
class FailingFolder {
public:
    FailingFolder() { std::ofstream(folder()) << "not a folder"; }
    std::filesystem::path folder() const { return root_.path() / "Boards"; }
    // The plain file has to go first, since a directory cannot be created over it. Const because
    // only the disk changes, so tests can keep the folder const.
    void mend() const {
        std::filesystem::remove(folder());
        std::filesystem::create_directory(folder());
    }

private:
    test::TempFolder root_;
};

// The outcomes a writer reports, from its thread.
struct Outcomes {
    // The returned callback holds this, so an Outcomes must outlive its writer: declare it first.
    FileWriter::Report report() {
        return [this](const FileWriter::Outcome& o) {
            const std::lock_guard guard(mutex);
            list.push_back(o);
        };
    }
    // Returns a copy made under the lock, so a test can look through it while the writer goes on
    // reporting.
    std::vector<FileWriter::Outcome> taken() {
        const std::lock_guard guard(mutex);
        return list;
    }
    std::mutex mutex;
    std::vector<FileWriter::Outcome> list;
};

// Polls every 10 ms, for about 5 seconds at most; the last call counts a condition met during the
// final sleep.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(FileWriter, aFailedWriteIsReportedAndTriedAgainUntilTheDiskTakesIt) {
    const FailingFolder disk;
    const auto file = disk.folder() / "a.json";
    Outcomes outcomes;
    FileWriter writer(outcomes.report(), std::chrono::milliseconds(20));
    writer.write(file, "first", "Deep (mine)");
    writer.write(disk.folder() / "b.json", "other", "Soft (mine)");
    // flush() returns although both writes failed; failing() then counts the two files still owed.
    writer.flush();
    auto seen = outcomes.taken();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].file, file);
    EXPECT_EQ(seen[0].label, "Deep (mine)");
    EXPECT_FALSE(seen[0].removal);
    EXPECT_EQ(seen[0].error, std::errc::not_a_directory);
    EXPECT_EQ(writer.failing(), 2u);

    // A newer write takes the failed one's place; the retry writes only the newest.
    writer.write(file, "second", "Deep (mine)");
    disk.mend();
    ASSERT_TRUE(waitFor([&] { return writer.failing() == 0; }));
    writer.flush();
    EXPECT_EQ(test::contents(file), "second");
    EXPECT_EQ(test::contents(disk.folder() / "b.json"), "other");
    seen = outcomes.taken();
    EXPECT_FALSE(seen.back().error);
}

TEST(FileWriter, whatFailedIsTriedOnceMoreBeforeTheWriterGoes) {
    const FailingFolder disk;
    {
        // With an hour between retries, no timed retry can come during the test, so "kept" can
        // only be written as the writer is destroyed. The folder must therefore be mended inside
        // the block.
        FileWriter writer({}, std::chrono::hours(1));
        writer.write(disk.folder() / "a.json", "kept");
        writer.remove(disk.folder() / "gone.json");
        writer.flush();
        ASSERT_EQ(writer.failing(), 1u) << "a file that is not there needs no removal";
        disk.mend();
    }
    EXPECT_EQ(test::contents(disk.folder() / "a.json"), "kept");
}

} // namespace
} // namespace tessul
