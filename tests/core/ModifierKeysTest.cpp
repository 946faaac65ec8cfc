/*
 * Checks how a key code and a word of flag bits together tell whether a modifier key is held. The
 * answer has three values: true, false, or nullopt for a key that is not a modifier.
 */
#include "core/ModifierKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace tessul {
namespace {

struct DownCase {
    std::int64_t code;
    std::uint64_t flags;
    std::optional<bool> down;
};

TEST(ModifierKeys, eachSideIsToldByItsOwnBit) {
    const DownCase cases[] = {
        {56, 0x2, true},  // left shift held
        {56, 0x4, false}, // only the right shift held: the left one went up
        {60, 0x4, true},      {60, 0x2, false},  {59, 0x1, true},  {62, 0x2000, true},
        {62, 0x1, false},     {55, 0x8, true},   {54, 0x8, false}, {54, 0x10, true},
        {58, 0x20, true},     {61, 0x20, false}, {61, 0x40, true}, {56, 0, false},
        {56, ~0x2ull, false}, // every other bit set, its own clear
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModifierKeys::isDown(c.code, c.flags), c.down)
            << "code " << c.code << " flags " << c.flags;
    }
}

TEST(ModifierKeys, capsLockIsAlwaysDownAndFnFollowsBit23) {
    EXPECT_EQ(ModifierKeys::isDown(57, 0), true);
    EXPECT_EQ(ModifierKeys::isDown(57, ~0ull), true);
    EXPECT_EQ(ModifierKeys::isDown(63, 0x800000), true);
    // 0x7FFFFF sets bits 0 to 22 and leaves bit 23 clear, so fn reads as up.
    EXPECT_EQ(ModifierKeys::isDown(63, 0x7FFFFF), false);
}

TEST(ModifierKeys, otherKeysAreNotModifiers) {
    // 53 and 64 sit just outside the modifier range 54 to 63.
    for (const std::int64_t code : {0, 12, 36, 49, 53, 64, -1, 1000}) {
        EXPECT_EQ(ModifierKeys::isDown(code, ~0ull), std::nullopt) << code;
        EXPECT_FALSE(ModifierKeys::isModifier(code)) << code;
    }
    for (const std::int64_t code : {54, 55, 56, 57, 58, 59, 60, 61, 62, 63}) {
        EXPECT_TRUE(ModifierKeys::isModifier(code)) << code;
    }
    // Of the ten modifier codes, 57 and 63 have no device bit, which leaves eight.
    EXPECT_EQ(ModifierKeys::deviceBits().size(), 8u);
}

} // namespace
} // namespace tessul
