#include "app/AppFolders.h"
#include "app/AtomicFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace tessul {
namespace {

TEST(AppFoldersTest, FoldersLieInTheDataHomeAndAreCreatedOnAccess) {
    test::TempHome home;
    const auto support = AppFolders::support();
    EXPECT_EQ(support, home.dataHome() / "Tessul");
    EXPECT_TRUE(std::filesystem::is_directory(support));
    for (const char* name : {"Samples", "Boards"}) {
        // With the parent gone too, the call below has to create both levels, not just the named
        // folder.
        std::filesystem::remove_all(support);
        const auto folder = AppFolders::folder(name);
        EXPECT_EQ(folder, home.dataHome() / "Tessul" / name);
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << name;
    }
}

TEST(AtomicFileTest, ReplacesTheWholeFileOrSaysWhyNot) {
    test::TempFolder folder;
    const auto file = folder.path() / "index.json";
    ASSERT_FALSE(AtomicFile::write(file, "a much longer first version"));
    ASSERT_FALSE(AtomicFile::write(file, "[]"));
    EXPECT_EQ(test::contents(file), "[]");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(AtomicFile::write(folder.path() / "missing" / "x.json", "{}"),
              std::errc::no_such_file_or_directory);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    // A folder that is a plain file fails for every user, root included.
    test::TempFolder plain;
    const auto notAFolder = plain.write("Boards", "x");
    EXPECT_EQ(AtomicFile::write(notAFolder / "b.json", "{}"), std::errc::not_a_directory);
}

// A disk that fills up while the file is written: the process may write only so many
// bytes to one file. Whatever was written so far is thrown away and the old file stays,
// also when the bytes would have fitted into a write buffer.
TEST(AtomicFileTest, AWriteCutShortNeverReplacesTheFile) {
    test::TempFolder folder;
    const auto file = folder.path() / "b.json";
    ASSERT_FALSE(AtomicFile::write(file, "old"));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct Case {
        rlim_t limit;
        std::size_t bytes;
    };
    for (const Case c : {Case{0, 10}, Case{0, 10000}, Case{4096, 10000}, Case{65536, 1 << 20}}) {
        rlimit small = old;
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::error_code error = AtomicFile::write(file, std::string(c.bytes, 'x'));
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(error, std::errc::file_too_large) << c.limit << " " << c.bytes;
        EXPECT_EQ(test::contents(file), "old") << c.limit << " " << c.bytes;
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace tessul
