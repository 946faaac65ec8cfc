/*
 * Checks that VirtualKeySource turns the Linux codes of the source it wraps into virtual key
 * codes, keeps direction and time, and leaves control to that source. A fake backend stands below
 * it: what a test sends there comes out in seen_.
 */
#include "platform/VirtualKeySource.h"

#include "app/FakeKeySource.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <vector>

namespace tessul {
namespace {

class VirtualKeys : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<test::FakeKeySource>();
        // Ownership moves into source_ on the next line, so this pointer is valid only while
        // source_ lives.
        backend_ = backend.get();
        source_ = std::make_unique<VirtualKeySource>(std::move(backend));
        ASSERT_TRUE(source_->start([this](const RawKeyEvent& e) { seen_.push_back(e); }));
    }

    test::FakeKeySource* backend_ = nullptr;
    std::unique_ptr<VirtualKeySource> source_;
    std::vector<RawKeyEvent> seen_;
};

TEST_F(VirtualKeys, linuxCodesBecomeVirtualKeyCodesWithTheirTimes) {
    backend_->send(KEY_A, true, 10);
    backend_->send(KEY_A, false, 20);
    backend_->send(KEY_SPACE, false, 30);
    backend_->send(KEY_KPENTER, true, 40);
    backend_->send(KEY_LEFTSHIFT, true, 50);
    const std::vector<RawKeyEvent> expected{
        {0, true, 10}, {0, false, 20}, {49, false, 30}, {76, true, 40}, {56, true, 50}};
    EXPECT_EQ(seen_, expected);
}

TEST_F(VirtualKeys, keysWithoutAVirtualCodeAreDropped) {
    // Besides keys that are not played, this covers a negative code and one too large for 32 bits.
    for (const std::int64_t code :
         {std::int64_t{KEY_VOLUMEUP}, std::int64_t{BTN_LEFT}, std::int64_t{KEY_COMPOSE},
          std::int64_t{-1}, std::int64_t{1} << 40}) {
        backend_->send(code, true);
    }
    EXPECT_TRUE(seen_.empty());
}

TEST_F(VirtualKeys, startStopAndStateAreTheBackendsOwn) {
    EXPECT_TRUE(source_->running());
    EXPECT_TRUE(source_->available());
    backend_->lost = true;
    EXPECT_FALSE(source_->running());
    // The stop must reach the backend even after it was lost.
    source_->stop();
    EXPECT_EQ(backend_->stops, 1);
}

} // namespace
} // namespace tessul
