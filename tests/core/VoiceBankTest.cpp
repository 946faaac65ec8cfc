/*
 * Checks how VoiceBank names, filters, stores and replaces its pools of samples. A Sample is only
 * a pointer and a length into memory the bank holds, so the tests compare frames through framesOf
 * and compare addresses where it matters whether a buffer was copied or moved.
 */
#include "core/VoiceBank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessul {
namespace {

// Copies the frames out, so that vectors compare by content; the memory behind the sample must
// still be alive.
std::vector<float> framesOf(const Sample& s) {
    return {s.data, s.data + s.length};
}

TEST(VoiceBankTest, PoolKeysJoinSoundKindAndVelocity) {
    struct Case {
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {VoiceBank::key("s1", false, Velocity::soft), "s1|key|0"},
        {VoiceBank::key("s1", false, Velocity::medium), "s1|key|1"},
        {VoiceBank::key("s1", true, Velocity::hard), "s1|stab|2"},
        {VoiceBank::releaseKey("s1"), "s1|release"},
        {VoiceBank::key("", true, Velocity::soft), "|stab|0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, c.expected);
    }
}

TEST(VoiceBankTest, AddKeepsBuffersOfTwoOrMoreFramesInOrder) {
    VoiceBank bank;
    // Buffers of zero and one frame are dropped and the rest close up, so the third buffer becomes
    // index 0.
    bank.add("s1|key|1", {{}, {0.5f}, {0.1f, 0.2f, 0.3f}, {0.7f, 0.8f}});
    const auto& pool = bank.pool("s1|key|1");
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(framesOf(pool[0]), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(framesOf(pool[1]), (std::vector<float>{0.7f, 0.8f}));
    EXPECT_EQ(bank.pools().size(), 1u);
}

TEST(VoiceBankTest, PoolOfTooShortBuffersOrAnUnknownKeyIsEmpty) {
    VoiceBank bank;
    bank.add("s1|release", {{}, {0.5f}});
    bank.add("s2|release", {});
    EXPECT_TRUE(bank.pool("s1|release").empty());
    EXPECT_TRUE(bank.pool("s2|release").empty());
    EXPECT_TRUE(bank.pool("nothing").empty());
    // Neither adding nothing usable nor looking up an unknown key leaves an entry behind.
    EXPECT_TRUE(bank.pools().empty());
}

TEST(VoiceBankTest, ReAddingReplacesAPoolOnlyWhenSomethingIsKept) {
    VoiceBank bank;
    bank.add("audition", {{1.0f, 2.0f}});
    // The single-frame buffer is dropped, which leaves nothing to store, so the earlier pool
    // stands.
    bank.add("audition", {{0.5f}});
    ASSERT_EQ(bank.pool("audition").size(), 1u);
    EXPECT_EQ(framesOf(bank.pool("audition")[0]), (std::vector<float>{1.0f, 2.0f}));

    // Taken by value: the pointer and length must outlast the change of the pool below.
    const Sample before = bank.pool("audition")[0];
    bank.add("audition", {{3.0f, 4.0f, 5.0f}});
    ASSERT_EQ(bank.pool("audition").size(), 1u);
    EXPECT_EQ(bank.pool("audition")[0].length, 3);
    // A voice may still play the replaced block: it stays until the bank goes.
    EXPECT_EQ(framesOf(before), (std::vector<float>{1.0f, 2.0f}));
}

TEST(VoiceBankTest, BankHoldsCopiesOfTheBuffers) {
    std::vector<std::vector<float>> buffers{{0.25f, 0.5f, 0.75f}};
    VoiceBank bank;
    bank.add("s1|key|2", buffers);
    const Sample s = bank.pool("s1|key|2")[0];
    EXPECT_NE(s.data, buffers[0].data());
    // Overwriting and then freeing the source would show in the sample if the bank still pointed
    // at it.
    buffers[0].assign(3, 9.0f);
    buffers.clear();
    EXPECT_EQ(framesOf(s), (std::vector<float>{0.25f, 0.5f, 0.75f}));

    // Buffers moved in are kept where they are, never copied.
    std::vector<std::vector<float>> moved{{0.5f, 0.25f}, std::vector<float>(1000, 0.125f)};
    // The addresses are noted before the move, since the vector gives up its buffers to the bank.
    const float* first = moved[0].data();
    const float* second = moved[1].data();
    bank.add("s1|key|1", std::move(moved));
    EXPECT_EQ(bank.pool("s1|key|1")[0].data, first);
    EXPECT_EQ(bank.pool("s1|key|1")[1].data, second);
}

} // namespace
} // namespace tessul
