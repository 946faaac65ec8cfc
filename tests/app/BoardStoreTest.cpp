#include "app/BoardStore.h"
#include "app/AppFolders.h"
#include "core/BoardJson.h"
#include "core/Limits.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace tessul {
namespace {

Board userBoard(const std::string& id, const std::string& name) {
    Board b;
    b.id = id;
    b.name = name;
    b.colorHex = "#8E8E93";
    return b;
}

// A set, because directory iteration has no promised order.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        out.insert(e.path().filename().string());
    }
    return out;
}

// Keeps the list's order, so comparing the result also checks the sorting.
std::vector<std::string> names(const std::vector<Board>& boards) {
    std::vector<std::string> out;
    for (const Board& b : boards) {
        out.push_back(b.name);
    }
    return out;
}

class BoardStoreTest : public ::testing::Test {
protected:
    test::TempHome home;
    // Declared after home: members are initialised in this order, and the folder is looked up once
    // the temporary home exists.
    std::filesystem::path boards = AppFolders::folder("Boards");

    void writeBoardFile(const std::string& file, const Board& board) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a store reads it.
        std::ofstream(boards / file) << BoardJson::encodeBoard(board);
    }

    // The packs folder with one factory pack, "deep".
    std::vector<SoundPack> packs() {
        // Calling this again in one test rewrites the same files, so a reopened store gets the
        // same single built-in board.
        const auto folder = home.packs() / "deep";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "pack.json")
            << R"({"id":"deep","name":"Deep","character":"low","credit":"Someone"})";
        std::ofstream(folder / "regular-01.wav") << "x";
        return SoundPack::all(home.packs());
    }
};

TEST_F(BoardStoreTest, ReadsOnlyBoardFilesEndingInJsonSortedByName) {
    writeBoardFile("b.json", userBoard("b", "beta"));
    writeBoardFile("a1.json", userBoard("a1", "Alpha"));
    writeBoardFile("a2.json", userBoard("a2", "alpha"));
    writeBoardFile("x.JSON", userBoard("x", "upper"));
    writeBoardFile("y.json.bak", userBoard("y", "backup"));
    // The ending is right but the content is just an id, which is not enough to load as a board.
    std::ofstream(boards / "notes.json") << R"({"id":"n"})";
    const BoardStore store(packs());

    ASSERT_EQ(store.mine().size(), 3u);
    EXPECT_EQ(store.mine()[2].name, "beta");
    // Two names that differ only in case may come in either order, so they are compared as a set.
    const std::set<std::string> firstTwo{store.mine()[0].name, store.mine()[1].name};
    EXPECT_EQ(firstTwo, (std::set<std::string>{"Alpha", "alpha"}));
    ASSERT_EQ(store.builtIn().size(), 1u);
    EXPECT_EQ(store.builtIn()[0].id, "deep");
    // Built-in boards follow the user's in the combined list.
    EXPECT_EQ(names(store.all()).back(), store.builtIn()[0].name);
}

TEST_F(BoardStoreTest, UnreadableBoardFilesAreSetAsideAndNamedNeverRemoved) {
    const std::string torn = BoardJson::encodeBoard(userBoard("t", "Torn")).substr(0, 40);
    std::ofstream(boards / "torn.json") << torn;
    std::ofstream(boards / "notes.json") << R"({"id":"n"})";
    std::ofstream(boards / "notes.json.bad") << "set aside before";
    writeBoardFile("good.json", userBoard("g", "Good"));
    {
        const BoardStore store(packs());
        ASSERT_EQ(store.mine().size(), 1u);
        const std::set<std::string> unreadable(store.unreadable().begin(),
                                               store.unreadable().end());
        EXPECT_EQ(unreadable, (std::set<std::string>{"torn.json", "notes.json"}));
    }
    EXPECT_EQ(filesIn(boards), (std::set<std::string>{"good.json", "torn.json.bad",
                                                      "notes.json.bad", "notes.json.bad-2"}));
    EXPECT_EQ(test::contents(boards / "torn.json.bad"), torn);
    EXPECT_EQ(test::contents(boards / "notes.json.bad"), "set aside before");
    // Set aside once: the next start reads what is left and names nothing.
    EXPECT_TRUE(BoardStore(packs()).unreadable().empty());
}

TEST_F(BoardStoreTest, SavingPutsANewBoardFirstAndReplacesAKnownOneInPlace) {
    BoardStore store(packs());
    store.save(userBoard("one", "One"));
    store.save(userBoard("two", "Two"));
    EXPECT_EQ(names(store.mine()), (std::vector<std::string>{"Two", "One"}));
    EXPECT_EQ(store.all().front().id, "two");

    store.save(userBoard("one", "One again"));
    EXPECT_EQ(names(store.mine()), (std::vector<std::string>{"Two", "One again"}));
    EXPECT_EQ(filesIn(boards), (std::set<std::string>{"one.json", "two.json"}));

    // Saving a board marked as built in changes nothing: not the user list, the built-in list or
    // the folder.
    Board builtIn = store.builtIn()[0];
    builtIn.name = "changed";
    store.save(builtIn);
    EXPECT_EQ(store.mine().size(), 2u);
    EXPECT_NE(store.builtIn()[0].name, "changed");
    EXPECT_EQ(filesIn(boards).size(), 2u);

    // A running store puts the newest board first, but a reopened one sorts by name, so "One
    // again" now precedes "Two".
    const BoardStore reopened(packs());
    EXPECT_EQ(names(reopened.mine()), (std::vector<std::string>{"One again", "Two"}));
}

TEST_F(BoardStoreTest, CopyIsAUserBoardWithAFreshMineId) {
    BoardStore store(packs());
    Board grey = userBoard("grey", "Grey");
    // Set so that the check below proves the copy clears the flag.
    grey.builtIn = true;
    const Board c = store.copy(grey);
    EXPECT_TRUE(std::regex_match(c.id, std::regex("mine-[0-9a-f]{8}"))) << c.id;
    EXPECT_EQ(c.name, "Grey (mine)");
    EXPECT_FALSE(c.builtIn);
    EXPECT_TRUE(std::filesystem::exists(boards / (c.id + ".json")));
    // A given name is used as it stands, without the "(mine)" suffix. Copying the same board twice
    // yields two separate boards.
    EXPECT_EQ(store.copy(grey, std::string("New board")).name, "New board");
    EXPECT_EQ(store.mine().size(), 2u);
}

TEST_F(BoardStoreTest, UserBoardShadowsTheBuiltInBoardWithItsId) {
    BoardStore store(packs());
    store.save(userBoard("deep", "My deep"));
    ASSERT_TRUE(store.board("deep"));
    EXPECT_EQ(store.board("deep")->name, "My deep");
    // Shadowing affects the lookup by id; the full list still holds both boards. Ids also match by
    // exact case, so "Deep" finds nothing.
    EXPECT_EQ(store.all().size(), 2u);
    EXPECT_FALSE(store.board("Deep"));
}

// A board is found by the id inside its file: it keeps writing to, and is deleted
// from, the file it came from, whatever that file is called.
TEST_F(BoardStoreTest, BoardKeepsTheFileItWasReadFrom) {
    writeBoardFile("old name.json", userBoard("b1", "Renamed"));
    {
        BoardStore store(packs());
        Board b = *store.board("b1");
        b.detail = "edited";
        store.save(b);
        EXPECT_EQ(filesIn(boards), std::set<std::string>{"old name.json"});
    }
    // A new store has to take the edit from the file, which shows that it was saved there.
    BoardStore store(packs());
    EXPECT_EQ(store.board("b1")->detail, "edited");
    store.remove("b1");
    EXPECT_TRUE(filesIn(boards).empty());
    EXPECT_FALSE(store.board("b1"));
}

TEST_F(BoardStoreTest, EveryBoardGetsAFileOfItsOwn) {
    // "a_b.json\0" is cut at its NUL into the file of "a/b"; the longest id a board may
    // have is too long for a file name.
    const std::vector<std::string> ids = {"a/b",   "a_b",
                                          "",      std::string(Limits::textBytes, 'q'),
                                          "x/y/z", std::string("a_b.json\0", 9),
                                          ".",     "..",
                                          "../x"};
    {
        BoardStore store(packs());
        for (const auto& id : ids) {
            store.save(userBoard(id, "n" + id.substr(0, 3)));
        }
        EXPECT_EQ(filesIn(boards).size(), ids.size());
        EXPECT_TRUE(filesIn(boards).contains("a_b.json"));
        EXPECT_TRUE(filesIn(boards).contains("x_y_z.json"));
        EXPECT_TRUE(filesIn(boards).contains("_._x.json"));
        for (const std::string& name : filesIn(boards)) {
            EXPECT_NE(name.front(), '.') << name << " is hidden";
        }
    }
    BoardStore store(packs());
    for (const auto& id : ids) {
        ASSERT_TRUE(store.board(id)) << id;
        EXPECT_EQ(store.board(id)->name, "n" + id.substr(0, 3));
    }
    store.remove("x/y/z");
    EXPECT_FALSE(filesIn(boards).contains("x_y_z.json"));
    EXPECT_EQ(filesIn(boards).size(), ids.size() - 1);
}

TEST_F(BoardStoreTest, TwoFilesWithOneIdBothLoadAndBothGo) {
    writeBoardFile("first.json", userBoard("same", "A first"));
    writeBoardFile("second.json", userBoard("same", "B second"));
    BoardStore store(packs());
    EXPECT_EQ(store.mine().size(), 2u);
    // The lookup returns the first match in name order, while remove drops both entries and both
    // files.
    EXPECT_EQ(store.board("same")->name, "A first");
    store.remove("same");
    EXPECT_TRUE(store.mine().empty());
    EXPECT_TRUE(filesIn(boards).empty());
}

} // namespace
} // namespace tessul
