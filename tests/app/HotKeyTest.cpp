#include "app/HotKey.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace tessul {
namespace {

class FakeHotKeySource final : public HotKeySource {
public:
    FakeHotKeySource(bool accepts, std::optional<HotKeyChord>* seen, std::function<void()>* press)
        : accepts_(accepts), seen_(seen), press_(press) {}
    bool registerChord(const HotKeyChord& chord, std::function<void()> onPress) override {
        *seen_ = chord;
        *press_ = std::move(onPress);
        return accepts_;
    }

private:
    bool accepts_;
    std::optional<HotKeyChord>* seen_;
    std::function<void()>* press_;
};

TEST(HotKey, optionCommandKIsAltSuperK) {
    EXPECT_EQ(HotKey::chord(40, 0x900), (HotKeyChord{KEY_K, true, true, false, false}));
    EXPECT_EQ(HotKey::chord(0, HotKey::control | HotKey::shift),
              (HotKeyChord{KEY_A, false, false, true, true}));
    EXPECT_EQ(HotKey::chord(105, 0), (HotKeyChord{KEY_F13, false, false, false, false}));
    EXPECT_EQ(HotKey::chord(5000, 0x900), std::nullopt);
}

TEST(HotKey, registersAtOnceAndCallsTheActionOnEachPress) {
    std::optional<HotKeyChord> seen;
    std::function<void()> press;
    int presses = 0;
    const HotKey key(
        40, 0x900, [&] { ++presses; }, std::make_unique<FakeHotKeySource>(true, &seen, &press));
    EXPECT_TRUE(key.registered());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, KEY_K);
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
    const HotKey unknownKey(
        5000, 0x900, [] {}, std::make_unique<FakeHotKeySource>(true, &seen, &press));
    EXPECT_FALSE(unknownKey.registered());
}

} // namespace
} // namespace tessul
