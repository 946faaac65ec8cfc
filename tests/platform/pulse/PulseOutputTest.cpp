#include "PulseTesting.h"

#include "MonitorRecorder.h"
#include "app/platform/HostClock.h"
#include "platform/pulse/PulseOutput.h"

#include <cstdlib>

namespace tessul {
namespace {

using test::BurstRenderer;
using test::eventually;
using test::MonitorRecorder;
using test::SharedPulse;

TEST_F(SharedPulse, ARenderedBurstIsHeardOnTheSinkMonitorInFixedChunks) {
    BurstRenderer renderer;
    PulseOutput output;
    output.setRenderer(&renderer);
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    ASSERT_TRUE(output.start());
    EXPECT_TRUE(output.isRunning());
    ASSERT_TRUE(eventually([&] { return renderer.rendered() > 4800; }));

    const std::uint64_t asked = HostClock::nowNanos();
    renderer.burst();
    EXPECT_TRUE(monitor.heardAfter(asked)) << monitor.around(asked);
    EXPECT_LE(renderer.largest(), AudioOutput::chunkFrames);

    const auto granted = output.buffer();
    ASSERT_TRUE(granted);
    EXPECT_GT(granted->requestFrames, 0u);
    EXPECT_GE(granted->targetFrames, granted->requestFrames);
}

TEST_F(SharedPulse, APausedStreamPullsNothingUntilItStartsAgain) {
    BurstRenderer renderer;
    PulseOutput output;
    output.setRenderer(&renderer);
    ASSERT_TRUE(output.prepare());
    EXPECT_FALSE(output.isRunning());
    ASSERT_TRUE(output.start());
    ASSERT_TRUE(eventually([&] { return renderer.rendered() > 4800; }));

    output.pause();
    EXPECT_FALSE(output.isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::uint64_t paused = renderer.rendered();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(renderer.rendered(), paused);

    ASSERT_TRUE(output.start());
    EXPECT_TRUE(eventually([&] { return renderer.rendered() > paused + 4800; }));
    EXPECT_EQ(renderer.restarts(), 1) << "a pause keeps the stream";
}

// A daemon of its own, since this test kills it.
class PulseOutputRecovery : public test::OwnPulse {};

TEST_F(PulseOutputRecovery, ALostServerIsReportedAndTheNextStartRebuildsTheStream) {
    BurstRenderer renderer;
    PulseOutput output;
    std::atomic<int> lost{0};
    output.setRenderer(&renderer);
    output.setOnLost([&] { lost.fetch_add(1); });
    ASSERT_TRUE(output.start());
    ASSERT_TRUE(eventually([&] { return renderer.rendered() > 4800; }));
    EXPECT_EQ(renderer.restarts(), 1);

    daemon_->kill();
    EXPECT_TRUE(eventually([&] { return lost.load() == 1; }));
    EXPECT_FALSE(output.isRunning());
    EXPECT_FALSE(output.start()) << "no server to start on";
    EXPECT_FALSE(output.buffer());

    ASSERT_TRUE(daemon_->start({sink}));
    ASSERT_TRUE(output.start());
    EXPECT_EQ(renderer.restarts(), 2) << "the new stream began from a clean renderer";
    MonitorRecorder monitor("out.monitor");
    ASSERT_TRUE(monitor.recording());
    const std::uint64_t asked = HostClock::nowNanos();
    renderer.burst();
    EXPECT_TRUE(monitor.heardAfter(asked)) << monitor.around(asked);
}

} // namespace
} // namespace tessul
