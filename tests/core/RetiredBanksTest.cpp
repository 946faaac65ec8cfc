#include "core/RetiredBanks.h"
#include "core/SamplerCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace tessul {
namespace {

constexpr std::uint64_t second = 1'000'000'000ull;

std::unique_ptr<VoiceBank> bankOf(std::size_t frames, float level = 0.01f) {
    auto bank = std::make_unique<VoiceBank>();
    bank->add("s|key|1", {std::vector<float>(frames, level)});
    return bank;
}

TEST(RetiredBanksTest, ABankIsKeptForThreeSecondsThenFreedInOrder) {
    RetiredBanks retired;
    retired.retire(bankOf(10), 0);
    retired.retire(bankOf(10), 400'000'000);
    retired.retire(bankOf(10), 900'000'000);
    retired.retire(nullptr, 900'000'000);
    ASSERT_EQ(retired.size(), 3u) << "no bank, nothing to keep";

    retired.drop(3 * second);
    EXPECT_EQ(retired.size(), 3u) << "exactly 3 s is not yet more than 3 s";
    retired.drop(3 * second + 1);
    EXPECT_EQ(retired.size(), 2u);
    retired.drop(3 * second + 900'000'001);
    EXPECT_EQ(retired.size(), 0u);
}

// Voices longer than 3 s at their rate are cut by the sampler, so a bank freed 3 s
// after its retirement is never read again; AddressSanitizer checks every read.
TEST(RetiredBanksTest, ALongAuditionHasEndedWhenItsBankIsFreed) {
    SamplerCore core(48000, 512);
    RetiredBanks retired;
    auto bank = bankOf(10 * 48000, 0.5f);
    const VoiceBank* raw = bank.get();
    ASSERT_TRUE(core.play(bank->pool("s|key|1")[0], 1, 0, 1, 0, VoiceStage::none));
    retired.retire(std::move(bank), 0);

    std::vector<float> left(128), right(128);
    std::uint64_t now = 0;
    bool freed = false;
    for (int buffer = 0; buffer < 48000 * 6 / 128; ++buffer) {
        core.render(128, left.data(), right.data(), 0);
        now = static_cast<std::uint64_t>(core.framesRendered()) * second / 48000;
        retired.drop(now);
        if (!retired.holds(raw) && !freed) {
            freed = true;
            EXPECT_GT(now, RetiredBanks::keepNanos);
            for (int i = 0; i < SamplerCore::slotCount; ++i) {
                EXPECT_EQ(core.slot(i).data, nullptr) << "a voice outlived its bank";
            }
        }
    }
    EXPECT_TRUE(freed);
}

// The engine's pattern under load: the audio thread mixes voices while the main
// thread keeps installing new banks, retiring the old ones and freeing the aged.
// Time is the rendered audio, so the run is fast and the 3 s bound is exact.
TEST(RetiredBanksTest, SwappingBanksWhileVoicesPlayNeverFreesAPlayingBank) {
    SamplerCore core(48000, 512);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> left(128), right(128);
        while (!done.load()) {
            core.render(128, left.data(), right.data(), 0);
        }
    });

    RetiredBanks retired;
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> length(2, 4 * 48000);
    std::unique_ptr<VoiceBank> current = bankOf(length(random));
    const auto clock = [&] {
        return static_cast<std::uint64_t>(core.framesRendered()) * second / 48000;
    };
    std::uint64_t lastPlay = 0;
    std::uint64_t lastSwap = 0;
    while (clock() < 20 * second) {
        const std::uint64_t now = clock();
        if (now - lastPlay > 20'000'000) {
            core.play(current->pool("s|key|1")[0], 0.1f, 0, 0.5f, 0, VoiceStage::none);
            lastPlay = now;
        }
        if (now - lastSwap > 100'000'000) {
            // Stamp the retirement with the time after the last play: under load the
            // audio thread may have rendered seconds since `now` was read, and a stale
            // stamp would free the bank of a voice that has only just started.
            retired.retire(std::move(current), clock());
            current = bankOf(length(random));
            lastSwap = now;
        }
        retired.drop(now);
        std::this_thread::yield();
    }
    done.store(true);
    audio.join();
    EXPECT_LT(retired.size(), 40u) << "aged banks are freed";
}

} // namespace
} // namespace tessul
