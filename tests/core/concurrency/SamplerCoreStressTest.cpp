#include "core/Latency.h"
#include "core/SamplerCore.h"
#include "core/VoiceBank.h"
#include "rt/TessulRT.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tessul {
namespace {

constexpr std::int64_t voiceCount = 1'000'000;

// The sampler as the program drives it: the main thread queues voices from a voice
// bank and moves the reflection level while the audio thread renders buffers and the
// diagnostics read the counters. Every accepted voice starts exactly once.
TEST(SamplerCoreStressTest, EveryQueuedVoiceStartsOnceWhileTheAudioThreadRenders) {
    VoiceBank bank;
    bank.add("s1|key|1", {std::vector<float>(300, 0.01f), std::vector<float>(2000, -0.01f),
                          std::vector<float>(40, 0.02f)});
    const std::vector<Sample>& pool = bank.pool("s1|key|1");
    ASSERT_EQ(pool.size(), 3u);

    SamplerCore core(48000, 512);
    Latency::reset();
    std::atomic<bool> done{false};

    std::thread audio([&] {
        std::vector<float> left(128);
        std::vector<float> right(128);
        std::uint64_t now = 1'000'000'000;
        while (true) {
            // Read before rendering, so that the last render sees every voice queued.
            const bool last = done.load(std::memory_order_acquire);
            core.render(128, left.data(), right.data(), now);
            now += 2'666'667;
            if (last) {
                break;
            }
        }
    });

    std::int64_t refusals = 0;
    for (std::int64_t n = 0; n < voiceCount; ++n) {
        const float pan = static_cast<float>(n % 21 - 10) / 10.0f;
        const VoiceStage stage = n % 2 == 0 ? VoiceStage::binaural(pan, 48000) : VoiceStage::none;
        const float rate = 1.0f + 0.01f * static_cast<float>(n % 7);
        const std::uint64_t eventNanos = 1 + static_cast<std::uint64_t>(n % 1000);
        // A full queue loses the voice; here the producer waits for room instead.
        while (
            !core.play(pool[static_cast<std::size_t>(n % 3)], 0.5f, pan, rate, eventNanos, stage)) {
            ++refusals;
            std::this_thread::yield();
        }
        if (n % 1000 == 0) {
            core.setReflection(n % 2000 == 0 ? 0.2f : 0.0f);
            core.setReflectionDamp(0.35f);
            EXPECT_LE(core.keysStarted(), n + 1);
            EXPECT_GE(core.framesRendered(), 0);
        }
    }
    done.store(true, std::memory_order_release);
    audio.join();

    EXPECT_EQ(core.keysStarted(), voiceCount);
    EXPECT_EQ(Latency::count(), voiceCount);
    EXPECT_EQ(core.framesRendered() % 128, 0);
    Latency::reset();
    RecordProperty("refusals", std::to_string(refusals));
}

} // namespace
} // namespace tessul
