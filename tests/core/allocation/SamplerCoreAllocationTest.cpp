// The audio thread must not allocate: this binary replaces every global allocation
// function with one that counts its calls while a guard is armed, then drives the
// sampler through its costliest paths.
#include "core/SamplerCore.h"
#include "core/VoiceBank.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace tessul {
namespace {

using Counts = test::AllocationCounts;
using test::whileArmed;

TEST(SamplerCoreAllocationTest, TheGuardSeesEveryKindOfAllocation) {
    const Counts counts = whileArmed([] {
        void* p = ::operator new(16);
        ::operator delete(p);
        void* q = ::operator new (64, std::align_val_t{64});
        ::operator delete (q, std::align_val_t{64});
        void* volatile m = std::malloc(16);
        std::free(m);
    });
    EXPECT_GE(counts.allocations, 3);
    EXPECT_GE(counts.releases, 3);
}

// 56 busy voices, steals every few buffers, binaural far ears, the reflection on,
// latency recorded, records that start nothing, and voices cut by the 2.5 s cap.
TEST(SamplerCoreAllocationTest, RenderAllocatesAndFreesNothing) {
    VoiceBank bank;
    bank.add("long", {std::vector<float>(200'000, 0.01f)});
    bank.add("short", {std::vector<float>(900, 0.02f), std::vector<float>(5000, -0.02f)});
    const Sample longSample = bank.pool("long")[0];
    const std::vector<Sample>& shortPool = bank.pool("short");

    SamplerCore core(48000, 512);
    core.setReflection(0.3f);
    std::vector<float> left(128);
    std::vector<float> right(128);
    std::vector<VoiceStage> stages;
    for (int i = 0; i < 21; ++i) {
        stages.push_back(VoiceStage::binaural(static_cast<float>(i - 10) / 10.0f, 48000));
    }

    // What the run reached, so that the guard cannot silently stop covering it.
    int mostBusy = 0;
    std::int64_t longestSounded = 0;
    const Counts counts = whileArmed([&] {
        std::uint64_t now = 1'000'000'000;
        for (int i = 0; i < 60; ++i) {
            core.play(longSample, 0.5f, 0.3f, 0.5f, now - 1000,
                      stages[static_cast<std::size_t>(i % 21)]);
        }
        core.play(Sample{}, 1.0f, 0.0f, 1.0f, now - 1000, VoiceStage::none);
        core.play(longSample, 1.0f, 0.0f, -1.0f, now - 1000, VoiceStage::none);
        // 1200 buffers: 3.2 s, past the duration cap of the first voices.
        for (int buffer = 0; buffer < 1200; ++buffer) {
            if (buffer % 4 == 0) {
                for (int k = 0; k < 6; ++k) {
                    const Sample& s = shortPool[static_cast<std::size_t>(k % 2)];
                    core.play(s, 0.5f, -0.4f, 1.1f, now - 500,
                              stages[static_cast<std::size_t>((buffer + k) % 21)]);
                }
            }
            core.render(128, left.data(), right.data(), now);
            now += 2'666'667;
            int busy = 0;
            for (int i = 0; i < SamplerCore::slotCount; ++i) {
                const SamplerCore::Voice& v = core.slot(i);
                busy += v.data != nullptr ? 1 : 0;
                longestSounded = std::max(longestSounded, v.sounded);
            }
            mostBusy = std::max(mostBusy, busy);
        }
    });

    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_GT(core.keysStarted(), 56);
    EXPECT_EQ(mostBusy, SamplerCore::slotCount);
    // Some long voices outlived the steals and were faded by the duration cap.
    EXPECT_GT(longestSounded, 48000 * 5 / 2 - core.fadeFrames());
}

} // namespace
} // namespace tessul
