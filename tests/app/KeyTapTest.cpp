/*
 * Checks a key tap that listens through one of several key sources, tried in order of preference.
 * The fixture hands the tap two fakes and keeps raw pointers to them, so a test can send raw
 * events into a source and compare what comes out of onKey. Starting, stopping and losing a source
 * are followed through the fakes' counters and the tap's own state.
 */
#include "app/KeyTap.h"

#include "FakeKeySource.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tessul {
namespace {

using Seen = std::tuple<std::int64_t, bool, std::uint64_t>;

class KeyTapWithFakes : public ::testing::Test {
protected:
    // Two sources in order of preference: the first one cannot start unless told so.
    void make(bool firstStarts) {
        auto first = std::make_unique<test::FakeKeySource>(firstStarts);
        auto second = std::make_unique<test::FakeKeySource>();
        // Taken before the moves below, which leave the local pointers null. The tap owns the
        // sources, so these pointers last as long as the tap does.
        first_ = first.get();
        second_ = second.get();
        std::vector<std::unique_ptr<KeySource>> sources;
        sources.push_back(std::move(first));
        sources.push_back(std::move(second));
        // A second make() destroys the earlier tap and its sources; by then first_ and second_
        // already point to the new ones.
        tap_ = std::make_unique<KeyTap>(std::move(sources));
        tap_->onKey = [this](std::int64_t code, bool down, std::uint64_t nanos) {
            seen_.emplace_back(code, down, nanos);
        };
    }
    // By default both sources can start, so the first is used. A test that needs the fallback
    // calls make(false) itself.
    void SetUp() override { make(true); }

    test::FakeKeySource* first_ = nullptr;
    test::FakeKeySource* second_ = nullptr;
    std::unique_ptr<KeyTap> tap_;
    std::vector<Seen> seen_;
};

TEST_F(KeyTapWithFakes, reportsKeysWithTheirTimes) {
    ASSERT_TRUE(tap_->start());
    first_->send(0, true, 10);
    first_->send(0, false, 20);
    first_->send(49, false, 30); // a release without a press is reported too
    first_->send(76, true, 40);
    const std::vector<Seen> expected{
        {0, true, 10}, {0, false, 20}, {49, false, 30}, {76, true, 40}};
    EXPECT_EQ(seen_, expected);
}

TEST_F(KeyTapWithFakes, modifierKeysBecomeDownsAndUpsByTheirOwnSide) {
    ASSERT_TRUE(tap_->start());
    // Left and right shift, caps lock, right option, fn, left command, right control.
    const std::pair<int, bool> sent[] = {
        {56, true}, {60, true},  {56, false}, {60, false}, {57, true}, {57, false},
        {57, true}, {57, false}, {61, true},  {61, false}, {63, true}, {63, false},
        {55, true}, {62, true},  {55, false}, {62, false},
    };
    for (const auto& [code, down] : sent) {
        // The time is the same throughout, as only codes and directions are compared here.
        first_->send(code, down, 5);
    }
    // Sixteen events go in and fourteen come out: the two releases of code 57 are dropped, and the
    // rest pass unchanged and in order.
    const std::
        vector<std::pair<std::int64_t, bool>>
            expected{
                {56, true}, {60, true},  {56, false}, {60, false},
                {57, true}, {57, true}, // caps lock: a key-down per press, nothing on release
                {61, true}, {61, false}, {63, true},  {63, false},
                {55, true}, {62, true},  {55, false}, {62, false},
            };
    ASSERT_EQ(seen_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::get<0>(seen_[i]), expected[i].first) << i;
        EXPECT_EQ(std::get<1>(seen_[i]), expected[i].second) << i;
    }
}

TEST_F(KeyTapWithFakes, startUsesTheFirstSourceThatStartsAndOnlyOnce) {
    make(false);
    EXPECT_FALSE(tap_->hasTap());
    ASSERT_TRUE(tap_->start());
    EXPECT_TRUE(tap_->hasTap());
    EXPECT_TRUE(tap_->enabled());
    // The first source was tried and refused, which is why its count is 1 as well.
    EXPECT_EQ(first_->starts, 1);
    EXPECT_EQ(second_->starts, 1);
    EXPECT_TRUE(tap_->start()); // already running: creates nothing
    EXPECT_EQ(first_->starts + second_->starts, 2);
    // The key arrives in seen_, so the handler is connected to the fallback source too.
    EXPECT_TRUE(second_->send(11, true));
    EXPECT_EQ(seen_.size(), 1u);
}

TEST_F(KeyTapWithFakes, stopEndsListeningAndIsHarmlessWhenStopped) {
    // Stopping before any start must not reach the source, and neither must the second of the two
    // stops below, so its count ends at 1.
    tap_->stop();
    EXPECT_EQ(first_->stops, 0);
    ASSERT_TRUE(tap_->start());
    tap_->stop();
    tap_->stop();
    EXPECT_EQ(first_->stops, 1);
    EXPECT_FALSE(tap_->hasTap());
    EXPECT_FALSE(tap_->enabled());
    // The fake drops its sink on stop, so false means that nobody is listening.
    EXPECT_FALSE(first_->send(0, true));
    // A stopped tap can start again with the same source, which brings its start count to 2.
    ASSERT_TRUE(tap_->start());
    EXPECT_EQ(first_->starts, 2);
}

TEST_F(KeyTapWithFakes, aSourceThatStopsHearingLeavesTheTapInPlaceButDisabled) {
    ASSERT_TRUE(tap_->start());
    // The fake now reports that it is not running although nobody stopped it. enabled() follows
    // that, while hasTap() still tells that a source is in use.
    first_->lost = true;
    EXPECT_TRUE(tap_->hasTap());
    EXPECT_FALSE(tap_->enabled());
}

TEST(KeyTap, inputMonitoringIsAllowedWhenSomeSourceCouldHear) {
    for (const bool secondCan : {false, true}) {
        std::vector<std::unique_ptr<KeySource>> sources;
        sources.push_back(std::make_unique<test::FakeKeySource>(false));
        sources.push_back(std::make_unique<test::FakeKeySource>(secondCan));
        const KeyTap tap(std::move(sources));
        // The first source is unavailable in both rounds, so the answer rests on the second. The
        // tap is not started: permission can be asked beforehand.
        EXPECT_EQ(tap.allowed(), secondCan);
    }
    // With no sources at all, nothing could hear, so the answer is no.
    const KeyTap none(std::vector<std::unique_ptr<KeySource>>{});
    EXPECT_FALSE(none.allowed());
}

TEST(KeyTap, theAccessRequestExplainsTheInputGroupAndTheNewLogin) {
    const std::string text = KeyTap::requestAccess();
    // Three key phrases are looked for instead of the whole text, so the wording around them may
    // change.
    EXPECT_NE(text.find("\"input\" group"), std::string::npos);
    EXPECT_NE(text.find("usermod -aG input"), std::string::npos);
    EXPECT_NE(text.find("log in again"), std::string::npos);
}

} // namespace
} // namespace tessul
