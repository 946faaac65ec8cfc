// What every output holds to on a real server, written once and run on each server
// type (INSTANTIATE_TYPED_TEST_SUITE_P with a server of OwnServer.h): buffers come
// in fixed chunks and are heard on the sink, a paused stream pulls nothing, and a
// lost server is reported and rebuilt by the next start from a clean renderer.
#pragma once

#include "OwnServer.h"
#include "PulseTesting.h"
#include "app/platform/HostClock.h"

namespace tessul::test {

// Asks for a burst; returns the moment it asked.
inline std::uint64_t burst(BurstRenderer& renderer) {
    // The clock is read before the request, so the burst cannot be rendered earlier than the
    // returned moment.
    const std::uint64_t at = HostClock::nowNanos();
    renderer.burst();
    return at;
}

// Server gives the output and the monitor through static functions, called as TypeParam::output()
// and TypeParam::monitor(). The running server is the fixture's server_, which needs this->
// because the base class depends on the template parameter.
template <typename Server> class AudioOutputContract : public OwnServer<Server> {};
TYPED_TEST_SUITE_P(AudioOutputContract);

TYPED_TEST_P(AudioOutputContract, ARenderedBurstIsHeardOnTheSinkMonitorInFixedChunks) {
    // Declared before the output, which is handed its address, so that it is destroyed after it.
    BurstRenderer renderer;
    const auto output = TypeParam::output();
    output->setRenderer(&renderer);
    const auto monitor = TypeParam::monitor();
    ASSERT_TRUE(monitor->recording());
    ASSERT_TRUE(output->start());
    EXPECT_TRUE(output->isRunning());
    // The renderer gives silence until a burst is asked for, so this shows only that the stream
    // pulls: 4800 frames are 100 ms at 48 kHz.
    ASSERT_TRUE(eventually([&] { return renderer.rendered() > 4800; }));

    const std::uint64_t asked = HostClock::nowNanos();
    EXPECT_TRUE(monitor->heardOnceLinked([&] { return burst(renderer); }))
        << monitor->around(asked);
    // largest() keeps the maximum over all render calls since the start, so a single oversized
    // pull would show here.
    EXPECT_LE(renderer.largest(), AudioOutput::chunkFrames);

    const auto granted = output->buffer();
    ASSERT_TRUE(granted);
    EXPECT_GT(granted->requestFrames, 0u);
    EXPECT_GE(granted->targetFrames, granted->requestFrames);
}

TYPED_TEST_P(AudioOutputContract, APausedStreamPullsNothingUntilItStartsAgain) {
    BurstRenderer renderer;
    const auto output = TypeParam::output();
    output->setRenderer(&renderer);
    ASSERT_TRUE(output->prepare());
    EXPECT_FALSE(output->isRunning());
    ASSERT_TRUE(output->start());
    ASSERT_TRUE(eventually([&] { return renderer.rendered() > 4800; }));

    output->pause();
    EXPECT_FALSE(output->isRunning());
    // A render call under way at the pause may still finish; the count is read after that and must
    // then stay exactly the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::uint64_t paused = renderer.rendered();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(renderer.rendered(), paused);

    ASSERT_TRUE(output->start());
    // The count runs on across the pause and is past 4800 already, so the new frames are measured
    // from its paused value.
    EXPECT_TRUE(eventually([&] { return renderer.rendered() > paused + 4800; }));
    EXPECT_EQ(renderer.restarts(), 1) << "a pause keeps the stream";
}

TYPED_TEST_P(AudioOutputContract, ALostServerIsReportedAndTheNextStartRebuildsTheStream) {
    BurstRenderer renderer;
    const auto output = TypeParam::output();
    std::atomic<int> lost{0};
    output->setRenderer(&renderer);
    output->setOnLost([&] { lost.fetch_add(1); });
    ASSERT_TRUE(output->start());
    ASSERT_TRUE(eventually([&] { return renderer.rendered() > 4800; }));
    EXPECT_EQ(renderer.restarts(), 1);

    this->server_->kill();
    EXPECT_TRUE(eventually([&] { return lost.load() == 1; }));
    EXPECT_FALSE(output->isRunning());
    EXPECT_FALSE(output->start()) << "no server to start on";
    EXPECT_FALSE(output->buffer());

    ASSERT_TRUE(this->server_->start());
    ASSERT_TRUE(output->start());
    // Each try restarts the renderer before it builds, the failed one too.
    EXPECT_EQ(renderer.restarts(), 3) << "the new stream began from a clean renderer";
    const auto monitor = TypeParam::monitor();
    ASSERT_TRUE(monitor->recording());
    const std::uint64_t asked = HostClock::nowNanos();
    EXPECT_TRUE(monitor->heardOnceLinked([&] { return burst(renderer); }))
        << monitor->around(asked);
    EXPECT_EQ(lost.load(), 1);
}

// A new TYPED_TEST_P must be named in this list too, or gtest rejects the suite.
REGISTER_TYPED_TEST_SUITE_P(AudioOutputContract, ARenderedBurstIsHeardOnTheSinkMonitorInFixedChunks,
                            APausedStreamPullsNothingUntilItStartsAgain,
                            ALostServerIsReportedAndTheNextStartRebuildsTheStream);

} // namespace tessul::test
