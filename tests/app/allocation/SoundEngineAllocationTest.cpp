// The output stream's callback runs the sound engine's whole render on the audio
// thread: sampler, room reverb, peak limiter and volume. This binary counts every
// global allocation while that render runs through its costliest paths.
#include "app/SoundEngine.h"

#include "app/FakeAudioOutput.h"
#include "support/AllocationGuard.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessul {
namespace {

using test::FakeAudioOutput;
using test::FakeDeviceFacts;
using test::whileArmed;

TEST(SoundEngineAllocationTest, TheGuardSeesEveryKindOfAllocation) {
    const auto counts = whileArmed([] {
        void* p = ::operator new(16);
        ::operator delete(p);
        void* volatile m = std::malloc(16);
        std::free(m);
    });
    EXPECT_GE(counts.allocations, 2);
    EXPECT_GE(counts.releases, 2);
}

// Every slot busy and voices stolen, loud enough that the limiter pulls the gain
// down, each room in turn (a new room clears its lines on the audio thread) and
// bypass, volume glides, buffers of every size the output asks for, latency
// recorded, and voices cut by the 2.5 s cap.
TEST(SoundEngineAllocationTest, TheWholeRenderAllocatesAndFreesNothing) {
    test::ensureQtApp();
    FakeDeviceFacts devices;
    auto fake = std::make_unique<FakeAudioOutput>();
    FakeAudioOutput* output = fake.get();
    std::uint64_t now = 1'000'000'000;
    SoundEngine engine(std::move(fake), devices, [&now] { return now; });

    auto bank = std::make_unique<VoiceBank>();
    bank->add("long", {std::vector<float>(200'000, 0.3f)});
    bank->add("short", {std::vector<float>(900, 0.5f), std::vector<float>(5000, -0.5f)});
    engine.setBank(std::move(bank));
    const Sample longSample = engine.bank()->pool("long")[0];
    const std::vector<Sample>& shortPool = engine.bank()->pool("short");

    ASSERT_TRUE(engine.ensureRunning());
    engine.core().setReflection(0.3f);
    std::vector<VoiceStage> stages;
    for (int i = 0; i < 21; ++i) {
        stages.push_back(VoiceStage::binaural(static_cast<float>(i - 10) / 10.0f, 48000));
    }
    const Room rooms[] = {Room::desk, Room::studio, Room::wood, Room::dry};
    const std::uint32_t sizes[] = {AudioOutput::chunkFrames, 64, 1, 100};
    // The fake's buffers are sized before the guard is armed.
    output->pull(AudioOutput::chunkFrames);

    float peak = 0;
    const auto counts = whileArmed([&] {
        for (int i = 0; i < 60; ++i) {
            engine.core().play(longSample, 2.0f, 0.3f, 0.5f, now - 1000,
                               stages[static_cast<std::size_t>(i % 21)]);
        }
        // 1200 buffers: 3.2 s, past the duration cap of the first voices.
        for (int buffer = 0; buffer < 1200; ++buffer) {
            if (buffer % 4 == 0) {
                for (int k = 0; k < 6; ++k) {
                    engine.core().play(shortPool[static_cast<std::size_t>(k % 2)], 2.0f, -0.4f,
                                       1.1f, now - 500,
                                       stages[static_cast<std::size_t>((buffer + k) % 21)]);
                }
            }
            if (buffer % 100 == 0) {
                engine.setRoom(rooms[static_cast<std::size_t>(buffer / 100 % 4)]);
                engine.setVolume(buffer % 200 == 0 ? 0.6f : 1.0f);
            }
            const std::uint32_t frames = sizes[static_cast<std::size_t>(buffer % 4)];
            output->pull(frames, now);
            for (std::uint32_t i = 0; i < frames; ++i) {
                peak = std::max({peak, std::fabs(output->left[i]), std::fabs(output->right[i])});
            }
            now += 2'666'667;
        }
    });

    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_GT(engine.core().keysStarted(), SamplerCore::slotCount);
    // Sixty voices at gain 2 sum far past full scale: the limiter held them.
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, PeakLimiter::ceiling + 1e-4f);
}

} // namespace
} // namespace tessul
