/*
 * Checks how a key code and modifier bits become a chord, and how a hot key registers it with a
 * source and reports whether that worked.
 */
#include "app/HotKey.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

// The hot key takes ownership of this source, so what it receives goes out through pointers to the
// test's own variables, which must outlive it.
class FakeHotKeySource final : public HotKeySource {
public:
    FakeHotKeySource(bool accepts, std::optional<HotKeyChord>* seen, std::function<void()>* press)
        : accepts_(accepts), seen_(seen), press_(press) {}
    bool registerChord(const HotKeyChord& chord, std::function<void()> onPress) override {
        *seen_ = chord;
        *press_ = std::move(onPress);
        // The chord and action are recorded even when the answer is a refusal.
        return accepts_;
    }

private:
    bool accepts_;
    std::optional<HotKeyChord>* seen_;
    std::function<void()>* press_;
};

TEST(HotKey, optionCommandKIsAltSuperK) {
    // 0x900 is 0x800 plus 0x100, two modifier bits that set the first two flags.
    EXPECT_EQ(HotKey::chord(40, 0x900), (HotKeyChord{40, true, true, false, false}));
    EXPECT_EQ(HotKey::chord(0, HotKey::control | HotKey::shift),
              (HotKeyChord{0, false, false, true, true}));
    EXPECT_EQ(HotKey::chord(105, 0), (HotKeyChord{105, false, false, false, false}));
}

TEST(HotKey, registersAtOnceAndCallsTheActionOnEachPress) {
    std::optional<HotKeyChord> seen;
    std::function<void()> press;
    int presses = 0;
    const HotKey key(
        40, 0x900, [&] { ++presses; }, std::make_unique<FakeHotKeySource>(true, &seen, &press));
    EXPECT_TRUE(key.registered());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, 40);
    press();
    press();
    EXPECT_EQ(presses, 2);
}

TEST(HotKey, aFailedRegistrationIsReported) {
    std::optional<HotKeyChord> seen;
    std::function<void()> press;
    const HotKey taken(
        40, 0x900, [] {}, std::make_unique<FakeHotKeySource>(false, &seen, &press));
    EXPECT_FALSE(taken.registered());
    // Without a source, construction still succeeds and the key counts as unregistered.
    const HotKey none(
        40, 0x900, [] {}, nullptr);
    EXPECT_FALSE(none.registered());
}

} // namespace
} // namespace tessul
