// The PulseAudio output made, started and destroyed again and again on the private
// daemon: its loop's thread starts while the main thread sets the output up, and a
// race between the two once aborted libpulse about one start in fifty.
#include "PulseTesting.h"
#include "platform/pulse/PulseOutput.h"

namespace tessul {
namespace {

using test::BurstRenderer;
using test::SharedPulse;

TEST_F(SharedPulse, AnOutputSurvivesHundredsOfStartsAndEnds) {
    constexpr int rounds = 300;
    BurstRenderer renderer;
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(i);
        PulseOutput output;
        output.setRenderer(&renderer);
        const std::uint64_t before = renderer.rendered();
        ASSERT_TRUE(output.start());
        // Every other round ends while the stream still fills its first buffer.
        if (i % 2 == 0) {
            ASSERT_TRUE(test::eventually([&] { return renderer.rendered() > before; }));
        }
    }
}

} // namespace
} // namespace tessul
