/*
 * Checks how a key code is turned into a sound and its settings. A code belongs to a key group,
 * and the board combines the entry stored for the key with the entry for its group; the first
 * sound stands in when neither names one the board has. Gain and pitch add up, while pan and
 * release come from the key if set there and otherwise from the group. A release still left at
 * inherit follows the board's default.
 */
#include "core/Board.h"
#include "core/KeySet.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

// Codes without a special group, such as -1, 1000 and 82, fall to alphas, so the lookup needs no
// failure value.
TEST(KeyGroupTest, EveryCodeFallsIntoItsGroup) {
    const std::pair<std::int64_t, KeyGroup> cases[] = {
        {18, KeyGroup::numbers},   {29, KeyGroup::numbers},   {24, KeyGroup::alphas},
        {27, KeyGroup::alphas},    {50, KeyGroup::alphas},    {10, KeyGroup::alphas},
        {0, KeyGroup::alphas},     {82, KeyGroup::alphas},    {-1, KeyGroup::alphas},
        {1000, KeyGroup::alphas},  {36, KeyGroup::enter},     {76, KeyGroup::enter},
        {48, KeyGroup::modifiers}, {57, KeyGroup::modifiers}, {63, KeyGroup::modifiers},
        {54, KeyGroup::modifiers}, {62, KeyGroup::modifiers}, {56, KeyGroup::modifiers},
        {49, KeyGroup::space},     {51, KeyGroup::backspace}, {117, KeyGroup::backspace},
        {123, KeyGroup::arrows},   {126, KeyGroup::arrows},   {53, KeyGroup::function},
        {122, KeyGroup::function}, {113, KeyGroup::function}, {114, KeyGroup::function},
        {121, KeyGroup::function},
    };
    for (const auto& [code, group] : cases) {
        EXPECT_EQ(keyGroupOf(code), group) << code;
    }
    EXPECT_EQ(functionCodes().size(), 21u);
}

TEST(KeyGroupTest, LabelsDifferFromCaseNames) {
    EXPECT_EQ(label(KeyGroup::function), "Function row");
    EXPECT_EQ(caseName(KeyGroup::function), "function");
    EXPECT_EQ(label(KeyGroup::alphas), "Alphas");
    EXPECT_EQ(allCases<KeyGroup>().size(), 8u);
    EXPECT_EQ(allCases<KeyGroup>()[7], KeyGroup::function);
    EXPECT_FALSE(parse<KeyGroup>("letters"));
}

TEST(KeySetTest, OnlyTheSixLongKeysAreStabilised) {
    EXPECT_EQ(KeySet::stabilised(), (std::set<std::int64_t>{36, 49, 51, 56, 60, 76}));
}

// Each test gets a fresh board with two sounds and no group or key entries, so nothing one test
// stores can reach another.
class KeyResolutionTest : public ::testing::Test {
protected:
    static SoundSpec sound(const std::string& id) {
        return SoundSpec(id, id, "#000000", StrokeSpec(), std::nullopt, SwitchParts());
    }
    Board board{"b", "B", "", "#8E8E93", BuildParts(), {sound("s1"), sound("s2")}, {}};
};

// Entries alone are not enough: with an empty sound list there is nothing to fall back to, and
// resolve returns no value.
TEST_F(KeyResolutionTest, ABoardWithoutSoundsResolvesNothing) {
    board.sounds.clear();
    board.groups[KeyGroup::alphas] = Assignment{.sound = "s1"};
    board.keys["0"] = Assignment{.sound = "s2"};
    EXPECT_FALSE(board.resolve(0));
    EXPECT_FALSE(board.resolve(49));
}

TEST_F(KeyResolutionTest, WithoutEntriesEveryKeyPlaysTheFirstSoundPlainly) {
    for (std::int64_t code : {0, 49, 53, -7}) {
        auto r = board.resolve(code);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sound, board.sounds[0]);
        // The resolved assignment names the sound that was settled on, even though no entry asked
        // for one.
        EXPECT_EQ(r->assignment, Assignment{.sound = "s1"});
    }
}

// In the first case the key names "x", which the board lacks, so the group's s2 is used, but the
// key's gain still counts: -3 + -2 = -5.
TEST_F(KeyResolutionTest, KeyAndGroupEntriesCombine) {
    struct Case {
        const char* what;
        // No value means the board has no entry for the key, which differs from an entry with
        // nothing set.
        std::optional<Assignment> key;
        Assignment group;
        Assignment expected;
    };
    const Case cases[] = {
        {"a key naming a missing sound defers to the group, gains add",
         Assignment{.sound = "x", .gainDb = -3}, Assignment{.sound = "s2", .gainDb = -2},
         Assignment{.sound = "s2", .gainDb = -5}},
        {"pitches add when the key has no sound", Assignment{.pitch = 0.5},
         Assignment{.sound = "s1", .pitch = 0.5}, Assignment{.sound = "s1", .pitch = 1}},
        {"the key's own sound wins and the group still adds",
         Assignment{.sound = "s2", .gainDb = 1, .pitch = -1},
         Assignment{.sound = "s1", .gainDb = 2, .pitch = 3},
         Assignment{.sound = "s2", .gainDb = 3, .pitch = 2}},
        {"group pan when the key has none", Assignment{}, Assignment{.pan = 0.3},
         Assignment{.sound = "s1", .pan = 0.3}},
        {"the key's pan wins", Assignment{.pan = -0.2}, Assignment{.pan = 0.3},
         Assignment{.sound = "s1", .pan = -0.2}},
        {"no key entry: the group as it is", std::nullopt,
         Assignment{.sound = "s2", .gainDb = -1, .pan = 0.5, .release = ReleaseMode::off},
         Assignment{.sound = "s2", .gainDb = -1, .pan = 0.5, .release = ReleaseMode::off}},
        {"inherit on the key takes the group's release", Assignment{},
         Assignment{.release = ReleaseMode::off},
         Assignment{.sound = "s1", .release = ReleaseMode::off}},
        {"the key's release wins", Assignment{.release = ReleaseMode::on},
         Assignment{.release = ReleaseMode::off},
         Assignment{.sound = "s1", .release = ReleaseMode::on}},
        {"both inherit", Assignment{}, Assignment{},
         Assignment{.sound = "s1", .release = ReleaseMode::inherit}},
        {"a group naming a missing sound falls back to the first", std::nullopt,
         Assignment{.sound = "gone"}, Assignment{.sound = "s1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.groups = {{KeyGroup::space, c.group}};
        // The board is shared by all cases, so an entry left from the one before would still apply
        // here.
        board.keys.clear();
        if (c.key) {
            board.keys["49"] = *c.key;
        }
        auto r = board.resolve(49);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->assignment, c.expected);
        EXPECT_EQ(r->sound.id, *c.expected.sound);
        // Other groups are untouched.
        EXPECT_EQ(board.resolve(0)->assignment, Assignment{.sound = "s1"});
    }
}

// Lookup matches the code's plain decimal text, so "049" and "+49" are not found for 49, while
// "-1" is found for -1.
TEST_F(KeyResolutionTest, AKeyEntryIsFoundOnlyUnderItsExactDecimalText) {
    board.keys["049"] = Assignment{.sound = "s2", .gainDb = -6};
    board.keys["+49"] = Assignment{.sound = "s2", .gainDb = -6};
    EXPECT_EQ(board.resolve(49)->assignment, Assignment{.sound = "s1"});
    board.keys["-1"] = Assignment{.sound = "s2"};
    EXPECT_EQ(board.resolve(-1)->sound.id, "s2");
}

// Off and on decide alone; only inherit looks at the board, so only the third result changes with
// byDefault.
TEST_F(KeyResolutionTest, ReleaseFollowsTheModeOrTheBoardDefault) {
    for (bool byDefault : {false, true}) {
        board.releaseByDefault = byDefault;
        EXPECT_FALSE(board.releaseOn(Assignment{.release = ReleaseMode::off}));
        EXPECT_TRUE(board.releaseOn(Assignment{.release = ReleaseMode::on}));
        EXPECT_EQ(board.releaseOn(Assignment{.release = ReleaseMode::inherit}), byDefault);
    }
}

} // namespace
} // namespace tessul
