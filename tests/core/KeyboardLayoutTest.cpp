/*
 * Checks the keyboard layouts against tables of sizes, key places and names. Lengths are in units
 * of one normal key, and x and y mark a key's top left corner, with y growing downward. A layout
 * is fetched by its id; a key code then leads to a position across its width, from -1 at the left
 * edge to 1 at the right. One MacBook key has no code and cannot be found this way.
 */
#include "core/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace tessul {
namespace {

// The extent reaches the far edge of the outermost keys: on full, the key at x 21.5 with width 1
// ends at 22.5.
struct LayoutFacts {
    LayoutID id;
    std::size_t keys;
    double width;
    double height;
};

constexpr LayoutFacts kFacts[] = {
    {LayoutID::macANSI, 78, 14.5, 6.05},   {LayoutID::macISO, 79, 14.5, 6.05},
    {LayoutID::sixty, 61, 15, 5},          {LayoutID::sixtyFive, 68, 16, 5},
    {LayoutID::seventyFive, 82, 16, 6.25}, {LayoutID::tkl, 87, 18.25, 6.25},
    {LayoutID::full, 105, 22.5, 6.25},
};

TEST(KeyboardLayoutTest, EveryLayoutHasItsKeyCountAndExtent) {
    // The table follows the order of the enum cases, because the loop compares them index by
    // index.
    ASSERT_EQ(allCases<LayoutID>().size(), std::size(kFacts));
    for (std::size_t i = 0; i < std::size(kFacts); ++i) {
        const auto& f = kFacts[i];
        SCOPED_TRACE(std::string(caseName(f.id)));
        EXPECT_EQ(allCases<LayoutID>()[i], f.id);
        KeyboardLayout l = layout(f.id);
        EXPECT_EQ(l.id, f.id);
        EXPECT_EQ(l.keys.size(), f.keys);
        EXPECT_DOUBLE_EQ(l.width, f.width);
        EXPECT_DOUBLE_EQ(l.height, f.height);
        // Both ways of getting a layout must give equal results, down to each key.
        EXPECT_EQ(l, KeyboardLayout::build(f.id));
    }
}

// A key without a code is left out of the code set but still needs an id of its own.
TEST(KeyboardLayoutTest, KeyIdsAndCodesAreUniqueWithinALayout) {
    for (LayoutID id : allCases<LayoutID>()) {
        SCOPED_TRACE(std::string(caseName(id)));
        std::set<std::string> ids;
        std::set<std::int64_t> codes;
        for (const auto& key : layout(id).keys) {
            EXPECT_TRUE(ids.insert(key.id()).second) << key.id();
            if (key.code) {
                EXPECT_TRUE(codes.insert(*key.code).second) << *key.code;
            }
        }
    }
}

// The id joins code, x and y with dashes and writes whole numbers with one decimal, so y = 4
// appears as 4.0. Moving a key therefore changes its id.
struct KeyCase {
    LayoutID layout;
    std::int64_t code;
    const char* label;
    double x, y, w, h;
    const char* id;
};

// MacBook rows lie 1.1 apart, so the ISO return, 2.1 high, runs from 1.75 to 3.85 and ends level
// with the row below. Code 50 is in the corner on ANSI, but ISO has code 10 there and puts 50
// beside the left shift.
const KeyCase kKeys[] = {
    {LayoutID::macANSI, 49, "", 4.25, 5.05, 5, 1, "49-4.25-5.05"},
    {LayoutID::macANSI, 12, "Q", 1.5, 1.75, 1, 1, "12-1.5-1.75"},
    {LayoutID::macANSI, 53, "esc", 0, 0, 1.5, 0.55, "53-0.0-0.0"},
    {LayoutID::macANSI, 50, "`", 0, 0.65, 1, 1, "50-0.0-0.65"},
    {LayoutID::macANSI, 42, "\\", 13.5, 1.75, 1, 1, "42-13.5-1.75"},
    {LayoutID::macANSI, 126, "↑", 12.5, 5.05, 1, 0.5, "126-12.5-5.05"},
    {LayoutID::macANSI, 125, "↓", 12.5, 5.55, 1, 0.5, "125-12.5-5.55"},
    {LayoutID::macANSI, 124, "→", 13.5, 5.05, 1, 1, "124-13.5-5.05"},
    {LayoutID::macISO, 10, "§", 0, 0.65, 1, 1, "10-0.0-0.65"},
    {LayoutID::macISO, 36, "return", 13.5, 1.75, 1, 2.1, "36-13.5-1.75"},
    {LayoutID::macISO, 42, "\\", 12.75, 2.85, 1, 1, "42-12.75-2.85"},
    {LayoutID::macISO, 50, "`", 1.25, 3.95, 1, 1, "50-1.25-3.95"},
    {LayoutID::macISO, 60, "shift", 12.25, 3.95, 2.25, 1, "60-12.25-3.95"},
    {LayoutID::sixty, 49, "", 3.75, 4, 6.25, 1, "49-3.75-4.0"},
    {LayoutID::sixty, 62, "control", 13.75, 4, 1.25, 1, "62-13.75-4.0"},
    {LayoutID::sixtyFive, 126, "↑", 14, 3, 1, 1, "126-14.0-3.0"},
    {LayoutID::sixtyFive, 124, "→", 15, 4, 1, 1, "124-15.0-4.0"},
    {LayoutID::seventyFive, 117, "del", 14, 0, 1, 1, "117-14.0-0.0"},
    {LayoutID::seventyFive, 96, "F5", 5.5, 0, 1, 1, "96-5.5-0.0"},
    {LayoutID::seventyFive, 115, "home", 15, 1.25, 1, 1, "115-15.0-1.25"},
    {LayoutID::tkl, 122, "F1", 2, 0, 1, 1, "122-2.0-0.0"},
    {LayoutID::tkl, 113, "F15", 17.25, 0, 1, 1, "113-17.25-0.0"},
    {LayoutID::tkl, 114, "help", 15.25, 1.25, 1, 1, "114-15.25-1.25"},
    {LayoutID::tkl, 126, "↑", 16.25, 4.25, 1, 1, "126-16.25-4.25"},
    {LayoutID::tkl, 123, "←", 15.25, 5.25, 1, 1, "123-15.25-5.25"},
    {LayoutID::full, 76, "enter", 21.5, 4.25, 1, 2, "76-21.5-4.25"},
    {LayoutID::full, 82, "0", 18.5, 5.25, 2, 1, "82-18.5-5.25"},
    {LayoutID::full, 36, "return", 12.75, 3.25, 2.25, 1, "36-12.75-3.25"},
};

TEST(KeyboardLayoutTest, KeysSitWhereTheRowsPutThem) {
    for (const auto& c : kKeys) {
        SCOPED_TRACE(std::string(caseName(c.layout)) + " " + std::to_string(c.code));
        KeyboardLayout l = layout(c.layout);
        const LayoutKey* found = nullptr;
        for (const auto& key : l.keys) {
            // An empty code never equals a number, so a key without one is passed over.
            if (key.code == c.code) {
                found = &key;
                break;
            }
        }
        // Ends the test before a null pointer is read. The pointer leads into l.keys, so l must
        // stay alive and unchanged while it is used.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->label, c.label);
        EXPECT_DOUBLE_EQ(found->x, c.x);
        EXPECT_DOUBLE_EQ(found->y, c.y);
        EXPECT_DOUBLE_EQ(found->w, c.w);
        EXPECT_DOUBLE_EQ(found->h, c.h);
        EXPECT_EQ(found->id(), c.id);
    }
}

TEST(KeyboardLayoutTest, TheMacBookPowerKeyHasNoCodeAndIsNeverFound) {
    KeyboardLayout l = layout(LayoutID::macANSI);
    std::vector<LayoutKey> uncoded;
    for (const auto& key : l.keys) {
        if (!key.code) {
            uncoded.push_back(key);
        }
    }
    ASSERT_EQ(uncoded.size(), 1u);
    EXPECT_EQ(uncoded[0], (LayoutKey{std::nullopt, "⏻", 13.5, 0, 1, 0.55}));
    // The id writes a missing code as -1, yet looking up -1 finds nothing, since the key holds no
    // number.
    EXPECT_EQ(uncoded[0].id(), "-1-13.5-0.0");
    EXPECT_FALSE(l.position(-1));
}

// On full, the 16 keys of the function row take indexes 0 to 15, the 18 keypad keys 16 to 33, and
// the main block begins at 34.
TEST(KeyboardLayoutTest, KeysAreListedRowByRowWithTheKeypadAfterTheFunctionRow) {
    KeyboardLayout full = layout(LayoutID::full);
    EXPECT_EQ(full.keys[15].label, "F15");
    EXPECT_EQ(full.keys[16].label, "clear");
    EXPECT_EQ(full.keys[33].label, ".");
    EXPECT_EQ(full.keys[34].code, 50);

    KeyboardLayout mac = layout(LayoutID::macANSI);
    std::vector<std::int64_t> lastFour;
    for (std::size_t i = mac.keys.size() - 4; i < mac.keys.size(); ++i) {
        lastFour.push_back(*mac.keys[i].code);
    }
    // The two half-height arrows come between left and right, up before down.
    EXPECT_EQ(lastFour, (std::vector<std::int64_t>{123, 126, 125, 124}));
}

// An empty position means that the layout has no key with this code.
struct PositionCase {
    LayoutID layout;
    std::int64_t code;
    std::optional<double> position;
};

TEST(KeyboardLayoutTest, PositionMapsTheKeyCentreAcrossTheWidth) {
    const PositionCase cases[] = {
        {LayoutID::macANSI, 49, (6.75 / 14.5 - 0.5) * 2},
        {LayoutID::macANSI, 124, (14.0 / 14.5 - 0.5) * 2},
        {LayoutID::macISO, 10, (0.5 / 14.5 - 0.5) * 2},
        {LayoutID::macANSI, 10, std::nullopt},
        {LayoutID::sixty, 53, std::nullopt},
        {LayoutID::sixty, 123, std::nullopt},
        {LayoutID::full, 76, (22.0 / 22.5 - 0.5) * 2},
        {LayoutID::full, 36, (13.875 / 22.5 - 0.5) * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(caseName(c.layout)) + " " + std::to_string(c.code));
        auto p = layout(c.layout).position(c.code);
        ASSERT_EQ(p.has_value(), c.position.has_value());
        if (p) {
            EXPECT_DOUBLE_EQ(*p, *c.position);
        }
    }
    EXPECT_NEAR(*layout(LayoutID::macANSI).position(49), -0.069, 0.001);
    EXPECT_NEAR(*layout(LayoutID::full).position(76), 0.956, 0.001);
}

// "TKL" is the label of tkl, not its name. Names must match in case and in full, so a trailing
// space fails too.
TEST(KeyboardLayoutTest, NamesAreExactAndLabelsAreForDisplay) {
    EXPECT_EQ(parse<LayoutID>("tkl"), LayoutID::tkl);
    EXPECT_FALSE(parse<LayoutID>("TKL"));
    EXPECT_FALSE(parse<LayoutID>("full "));
    const std::pair<LayoutID, const char*> labels[] = {
        {LayoutID::macANSI, "MacBook (US)"},
        {LayoutID::macISO, "MacBook (ISO)"},
        {LayoutID::sixty, "60%"},
        {LayoutID::sixtyFive, "65%"},
        {LayoutID::seventyFive, "75%"},
        {LayoutID::tkl, "TKL"},
        {LayoutID::full, "Full size"},
    };
    for (const auto& [id, text] : labels) {
        EXPECT_EQ(label(id), text);
        EXPECT_EQ(parse<LayoutID>(caseName(id)), id);
    }
}

} // namespace
} // namespace tessul
