/*
 * Checks the mapping between Linux key codes and the virtual key codes that the keyboard layouts
 * use, in both directions. Known pairs are looked up first, then the whole table is held against
 * the keys of the layouts, and codes outside it must give nothing. Several Linux keys may share
 * one virtual code, so the way back has to settle on one of them.
 */
#include "platform/KeyCodes.h"

#include "core/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <set>

namespace tessul {
namespace {

TEST(KeyCodes, translatesLinuxCodesToVirtualKeyCodes) {
    // F13 and SysRq both give 105, F14 and Scroll Lock 107, F15 and Pause 113.
    const std::pair<int, std::int64_t> cases[] = {
        {KEY_A, 0},          {KEY_SPACE, 49},     {KEY_ENTER, 36},      {KEY_KPENTER, 76},
        {KEY_BACKSPACE, 51}, {KEY_LEFTSHIFT, 56}, {KEY_RIGHTSHIFT, 60}, {KEY_LEFTMETA, 55},
        {KEY_LEFTALT, 58},   {KEY_LEFTCTRL, 59},  {KEY_CAPSLOCK, 57},   {KEY_LEFT, 123},
        {KEY_RIGHTMETA, 54}, {KEY_RIGHTALT, 61},  {KEY_RIGHTCTRL, 62},  {KEY_INSERT, 114},
        {KEY_NUMLOCK, 71},   {KEY_KPEQUAL, 81},   {KEY_GRAVE, 50},      {KEY_102ND, 10},
        {KEY_F13, 105},      {KEY_SYSRQ, 105},    {KEY_F14, 107},       {KEY_SCROLLLOCK, 107},
        {KEY_F15, 113},      {KEY_PAUSE, 113},    {KEY_DELETE, 117},    {KEY_K, 40},
        {KEY_ESC, 53},       {KEY_FN, 63},
    };
    for (const auto& [linuxCode, virtualCode] : cases) {
        EXPECT_EQ(KeyCodes::fromLinux(linuxCode), virtualCode) << "Linux code " << linuxCode;
    }
}

TEST(KeyCodes, everyKeyOfEveryLayoutHasALinuxKey) {
    std::set<std::int64_t> played;
    for (const auto& [linuxCode, virtualCode] : KeyCodes::table()) {
        played.insert(virtualCode);
    }
    // Gathered over all layouts, because a key that only one of them has still needs a Linux key.
    std::set<std::int64_t> onLayouts;
    for (const auto id : allCases<LayoutID>()) {
        for (const auto& key : KeyboardLayout::build(id).keys) {
            if (key.code) {
                onLayouts.insert(*key.code);
                EXPECT_TRUE(played.contains(*key.code))
                    << caseName(id) << " key " << key.label << " (" << *key.code << ")";
            }
        }
    }
    // Nothing in the table plays a key that no layout has.
    EXPECT_EQ(played, onLayouts);
}

TEST(KeyCodes, dropsKeysItDoesNotPlay) {
    // KEY_CNT is one past KEY_MAX, and -1 and 100000 lie outside the kernel's range altogether, so
    // the lookup must cope with any int.
    for (const int code : {KEY_RESERVED, KEY_COMPOSE, KEY_VOLUMEUP, KEY_POWER, BTN_LEFT, KEY_MAX,
                           KEY_CNT, -1, 100000}) {
        EXPECT_EQ(KeyCodes::fromLinux(code), std::nullopt) << code;
    }
}

TEST(KeyCodes, everyVirtualCodeLeadsBackToALinuxKeyThatPlaysIt) {
    std::set<std::int64_t> virtualCodes;
    for (const auto& [linuxCode, virtualCode] : KeyCodes::table()) {
        virtualCodes.insert(virtualCode);
    }
    for (const auto code : virtualCodes) {
        const auto linuxCode = KeyCodes::toLinux(code);
        ASSERT_TRUE(linuxCode) << code;
        // The round trip holds only from this side: KEY_SYSRQ gives 105, but 105 gives KEY_F13.
        EXPECT_EQ(KeyCodes::fromLinux(*linuxCode), code);
    }
    // The dedicated keys come first where PC keys share their virtual code.
    EXPECT_EQ(KeyCodes::toLinux(105), KEY_F13);
    EXPECT_EQ(KeyCodes::toLinux(40), KEY_K);
    EXPECT_EQ(KeyCodes::toLinux(-5), std::nullopt);
}

} // namespace
} // namespace tessul
