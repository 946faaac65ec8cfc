/*
 * Runs a global hot key on a private X server, with xdotool as the keyboard. Each test builds a
 * HotKey over an X11HotKeySource on the fixture's display and checks whether the chord could be
 * taken. The tests that type then pump the event loop until the press counter moves.
 */
#include "app/HotKey.h"

#include "platform/x11/X11HotKeySource.h"
#include "support/XvfbFixture.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using test::pumpFor;
using test::pumpUntil;

class HotKeyOnX11 : public test::XvfbFixture {
protected:
    // The callback writes through `presses`, so the counter must outlive the key; the tests
    // declare it first. Key code 40 is the virtual code of K.
    std::unique_ptr<HotKey> make(int* presses, std::uint32_t keyCode = 40) {
        return std::make_unique<HotKey>(
            keyCode, HotKey::command | HotKey::option, [presses] { ++*presses; },
            std::make_unique<X11HotKeySource>(display_));
    }
};

TEST_F(HotKeyOnX11, altSuperKFiresOncePerPress) {
    int presses = 0;
    const auto key = make(&presses);
    ASSERT_TRUE(key->registered());
    ASSERT_TRUE(xdotool("key alt+super+k"));
    ASSERT_TRUE(pumpUntil([&] { return presses >= 1; }));
    // Held past the auto-repeat delay, then released: still one press.
    ASSERT_TRUE(xdotool("keydown alt+super+k sleep 1.2 keyup k keyup super keyup alt"));
    pumpFor(std::chrono::milliseconds(200));
    // One press from the tap and one from the hold. If auto-repeat counted, the 1.2 s hold would
    // push this past 2.
    EXPECT_EQ(presses, 2);
}

TEST_F(HotKeyOnX11, firesWithNumLockOrCapsLockOnButNotForOtherChords) {
    int presses = 0;
    const auto key = make(&presses);
    ASSERT_TRUE(key->registered());
    ASSERT_TRUE(xdotool("key k key alt+k key super+k key ctrl+alt+super+k"));
    pumpFor(std::chrono::milliseconds(150));
    EXPECT_EQ(presses, 0);
    // X11 reports the locks as modifier bits, so a grab for Alt and Super alone would miss this
    // press. The second Num_Lock turns the lock off again for the next step.
    ASSERT_TRUE(xdotool("key Num_Lock key alt+super+k key Num_Lock"));
    ASSERT_TRUE(pumpUntil([&] { return presses >= 1; }));
    ASSERT_TRUE(xdotool("key Caps_Lock key alt+super+k key Caps_Lock"));
    ASSERT_TRUE(pumpUntil([&] { return presses >= 2; }));
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(presses, 2);
}

TEST_F(HotKeyOnX11, aCombinationOwnedByAnotherClientIsNotRegistered) {
    int first = 0;
    int second = 0;
    const auto owner = make(&first);
    ASSERT_TRUE(owner->registered());
    const auto late = make(&second);
    EXPECT_FALSE(late->registered());
    ASSERT_TRUE(xdotool("key alt+super+k"));
    ASSERT_TRUE(pumpUntil([&] { return first >= 1; }));
    EXPECT_EQ(second, 0);
}

TEST_F(HotKeyOnX11, aKeyWithoutALinuxKeyIsNotRegistered) {
    int presses = 0;
    EXPECT_FALSE(make(&presses, 5000)->registered());
}

} // namespace
} // namespace tessul
