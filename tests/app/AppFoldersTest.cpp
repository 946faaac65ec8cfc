/*
 * Checks that the data folders come into being when they are asked for, and that a file write
 * either replaces the old contents whole or returns false.
 */
#include "app/AppFolders.h"
#include "app/AtomicFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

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

TEST(AtomicFileTest, ReplacesTheWholeFileOrReportsFailure) {
    test::TempFolder folder;
    const auto file = folder.path() / "index.json";
    ASSERT_TRUE(AtomicFile::write(file, "a much longer first version"));
    // Shorter than the first version, so any bytes left over from it would show in the comparison.
    ASSERT_TRUE(AtomicFile::write(file, "[]"));
    EXPECT_EQ(test::contents(file), "[]");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    // The write fails because the parent folder is missing, and it must not create that folder.
    EXPECT_FALSE(AtomicFile::write(folder.path() / "missing" / "x.json", "{}"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

} // namespace
} // namespace tessul
