/*
 * Checks how descriptions of sample packs are turned into ready-made boards. Helpers build packs
 * from generated recording names, make() combines each pack with the recipe of the same id, and
 * the tests compare the resulting boards with literal values or with the recipe. Between them they
 * cover the full result for one pack, the fallback for classes without recordings, and which packs
 * are dropped, ordered or merged by id. Only names are handled here; no audio is loaded.
 */
#include "core/BuiltInBoards.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using BuiltInBoards::PackDescription;
using Names = std::vector<std::string>;

// Numbering starts at 1, so ("soft", "regular", 2) gives soft/regular-1 and soft/regular-2, and a
// count of 0 gives an empty list.
Names recordings(const std::string& pack, const std::string& cls, int count) {
    Names out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(pack + "/" + cls + "-" + std::to_string(i));
    }
    return out;
}

// Lists recordings for five key classes, with the pack id and class in each name, so a sound wired
// to the wrong class or pack is caught by comparing names. The credit also carries the id, which
// later shows whose pack a board came from.
PackDescription fullPack(const std::string& id, int regular = 3) {
    PackDescription p{id, id + " credit", {}};
    p.files[KeyClass::regular] = recordings(id, "regular", regular);
    p.files[KeyClass::space] = recordings(id, "space", 2);
    p.files[KeyClass::enter] = recordings(id, "enter", 1);
    p.files[KeyClass::backspace] = recordings(id, "backspace", 1);
    p.files[KeyClass::modifier] = recordings(id, "modifier", 5);
    return p;
}

TEST(BuiltInBoardsTest, AFactoryBoardHasFiveSoundsFromTheRecipeAndThePack) {
    auto boards = BuiltInBoards::make({fullPack("plastic")});
    ASSERT_EQ(boards.size(), 1u);
    const Board& b = boards[0];
    // Build and switch parts are compared with the recipe itself, while name, detail and colour
    // are pinned as literals.
    const auto& recipe = BuiltInBoards::recipes().at("plastic");
    EXPECT_EQ(b.id, "plastic");
    EXPECT_EQ(b.name, "Plasticky");
    EXPECT_EQ(b.detail, "A classic office keyboard");
    EXPECT_EQ(b.colorHex, "#63E6E2");
    EXPECT_EQ(b.schema, 1);
    EXPECT_EQ(b.layout, LayoutID::macANSI);
    EXPECT_EQ(b.build, recipe.build);
    EXPECT_EQ(b.build.keycapProfile, KeycapProfile::lowProfile);
    EXPECT_EQ(b.recordedBuild, recipe.build);
    EXPECT_EQ(b.stabs, StabParts());
    EXPECT_EQ(b.feel, TypingFeel());
    EXPECT_TRUE(b.keys.empty());
    EXPECT_TRUE(b.builtIn);
    EXPECT_FALSE(b.releaseByDefault);
    EXPECT_EQ(b.credits, Names{"plastic credit"});

    struct Expected {
        const char* id;
        const char* name;
        const char* color;
        KeyClass cls;
        double pitch;
        std::int64_t variations;
    };
    // Variations follow the recording counts with a floor of 4: regular has 3, space 2, enter 1
    // and backspace 1, so each becomes 4, while modifier has 5 and keeps 5.
    const Expected sounds[] = {
        {"keys", "Plasticky keys", "#0A84FF", KeyClass::regular, 0, 4},
        {"mods", "Modifiers", "#BF5AF2", KeyClass::modifier, -1, 5},
        {"space", "Space bar", "#FFD60A", KeyClass::space, 0, 4},
        {"enter", "Enter", "#63E6E2", KeyClass::enter, 0, 4},
        {"back", "Backspace", "#30D158", KeyClass::backspace, 0, 4},
    };
    // Stops the test on a wrong count, since the loop indexes the board's sounds by the length of
    // the expected table.
    ASSERT_EQ(b.sounds.size(), std::size(sounds));
    for (std::size_t i = 0; i < std::size(sounds); ++i) {
        const SoundSpec& s = b.sounds[i];
        const auto& e = sounds[i];
        // Adds the sound's id to any failure in this pass, as the checks below are the same for
        // each sound.
        SCOPED_TRACE(e.id);
        EXPECT_EQ(s.id, e.id);
        EXPECT_EQ(s.name, e.name);
        EXPECT_EQ(s.colorHex, e.color);
        EXPECT_FALSE(s.release);
        EXPECT_EQ(s.switchParts, recipe.switchParts);
        EXPECT_EQ(s.recordedAs, recipe.switchParts);
        EXPECT_EQ(s.character, Character());
        EXPECT_EQ(s.variations, e.variations);
        EXPECT_TRUE(s.press.alignAttacks);
        EXPECT_EQ(s.press.chain, ChainParams::neutral());
        ASSERT_EQ(s.press.layers.size(), 1u);
        const LayerSpec& l = s.press.layers[0];
        EXPECT_EQ(l.part, LayerPart::bottomOut);
        // A second call to the helper yields equal lists, so the expected names need not be kept
        // from the first pack.
        EXPECT_EQ(l.samples, fullPack("plastic").files.at(e.cls));
        EXPECT_EQ(l.pitch, e.pitch);
        EXPECT_EQ(l.offsetMs, 0);
        EXPECT_EQ(l.gainDb, 0);
        EXPECT_FALSE(l.invert || l.muted || l.solo);
    }
}

TEST(BuiltInBoardsTest, GroupsGetTheFixedAssignments) {
    // at(0) throws if no board was made, so the test fails cleanly instead of reading past an
    // empty vector.
    const Board b = BuiltInBoards::make({fullPack("deep")}).at(0);
    // Fields left out keep their defaults, and comparing the whole map also catches a missing or
    // extra group.
    const std::map<KeyGroup, Assignment> expected = {
        {KeyGroup::alphas, {.sound = "keys"}},
        {KeyGroup::numbers, {.sound = "keys"}},
        {KeyGroup::modifiers, {.sound = "mods", .gainDb = -2}},
        {KeyGroup::space, {.sound = "space"}},
        {KeyGroup::enter, {.sound = "enter"}},
        {KeyGroup::backspace, {.sound = "back"}},
        {KeyGroup::arrows, {.sound = "keys", .gainDb = -2}},
        {KeyGroup::function, {.sound = "keys", .gainDb = -3, .pitch = 0.5}},
    };
    EXPECT_EQ(b.groups, expected);
    // Key 122 must come out with the function group's gain and pitch, and key 56 with the
    // modifiers' sound, which ties the group table to the lookup by key.
    EXPECT_EQ(b.resolve(122)->assignment,
              (Assignment{.sound = "keys", .gainDb = -3, .pitch = 0.5}));
    EXPECT_EQ(b.resolve(56)->sound.id, "mods");
}

TEST(BuiltInBoardsTest, VariationsFollowTheRecordingCountBetweenFourAndTwelve) {
    // The recording count is clamped to the range 4 to 12: 1 and 2 rise to 4, 7 and 12 stay, and
    // 20 drops to 12.
    const std::pair<int, std::int64_t> cases[] = {{1, 4}, {2, 4}, {7, 7}, {12, 12}, {20, 12}};
    for (const auto& [count, variations] : cases) {
        PackDescription p{"soft", "c", {{KeyClass::regular, recordings("soft", "regular", count)}}};
        auto b = BuiltInBoards::make({p}).at(0);
        EXPECT_EQ(b.sounds[0].variations, variations) << count;
    }
}

TEST(BuiltInBoardsTest, MissingClassesPlayTheRegularRecordings) {
    PackDescription p{"metal", "c", {{KeyClass::regular, recordings("metal", "regular", 2)}}};
    // An empty list must act like an absent one. Space is present but empty, while enter,
    // backspace and modifier are not in the map at all.
    p.files[KeyClass::space] = {};
    const Board b = BuiltInBoards::make({p}).at(0);
    for (const SoundSpec& s : b.sounds) {
        EXPECT_EQ(s.press.layers[0].samples, p.files.at(KeyClass::regular)) << s.id;
    }
    // Index 2 is the space bar, which gets a size of 0.6 when it borrows the regular recordings.
    // The modifiers at index 1 keep their pitch of -1 on borrowed recordings too.
    EXPECT_EQ(b.sounds[2].character, (Character{.size = 0.6}));
    EXPECT_EQ(b.sounds[1].press.layers[0].pitch, -1);

    // A pack read from its folder lists every class, so its space bar keeps size 0.
    PackDescription filled = p;
    // The lists hold the same names as the fallback would pick, so the size depends on whether the
    // pack supplies a list, not on what is in it.
    for (KeyClass cls : allCases<KeyClass>()) {
        filled.files[cls] = p.files.at(KeyClass::regular);
    }
    EXPECT_EQ(BuiltInBoards::make({filled}).at(0).sounds[2].character, Character());
}

TEST(BuiltInBoardsTest, OnlyPacksWithARecipeAndRegularRecordingsMakeBoards) {
    // Three ways to yield no board: an id without a recipe, a pack with no regular entry, and one
    // whose regular entry is empty. The last two still have recordings for other classes, which
    // are not enough.
    PackDescription noRegular = fullPack("clicky");
    noRegular.files.erase(KeyClass::regular);
    PackDescription emptyRegular = fullPack("metal");
    emptyRegular.files[KeyClass::regular].clear();
    EXPECT_TRUE(BuiltInBoards::make({fullPack("zeta"), noRegular, emptyRegular}).empty());
    EXPECT_TRUE(BuiltInBoards::make({}).empty());
}

TEST(BuiltInBoardsTest, BoardsComeInRankOrderOnePerId) {
    Names ids;
    for (const Board& b : BuiltInBoards::make(
             {fullPack("spring"), fullPack("deep"), fullPack("soft"), fullPack("alpha")})) {
        ids.push_back(b.id);
    }
    // The input order was spring, deep, soft; the output follows order() instead, and alpha is
    // gone because it has no recipe.
    EXPECT_EQ(ids, (Names{"deep", "soft", "spring"}));
    EXPECT_EQ(BuiltInBoards::order(),
              (Names{"deep", "soft", "plastic", "metal", "clicky", "spring"}));
    EXPECT_EQ(BuiltInBoards::recipes().size(), 6u);
    EXPECT_EQ(BuiltInBoards::recipes().at("spring").name, "Buckling Spring");

    // Same id but nine regular recordings and its own credit, so the credit tells which of the two
    // packs was used.
    PackDescription second = fullPack("deep", 9);
    second.credit = "second";
    auto boards = BuiltInBoards::make({fullPack("deep"), second});
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].credits, Names{"deep credit"});

    // A first pack of the id that makes no board leaves the id to the next one.
    PackDescription silent = fullPack("deep");
    silent.files.erase(KeyClass::regular);
    // The first pack is skipped for lack of regular recordings, the second takes the id, and the
    // third is dropped as a duplicate, so one board remains with the credit "second".
    boards = BuiltInBoards::make({silent, second, fullPack("deep")});
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].credits, Names{"second"});
}

} // namespace
} // namespace tessul
