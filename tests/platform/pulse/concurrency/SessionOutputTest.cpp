// The session's output, set up on a worker: the main thread asks and goes on, while
// the worker waits for a server that may never answer. No server needed; here for
// the ThreadSanitizer build.
#include "platform/SessionOutput.h"

#include "Eventually.h"
#include "app/SoundEngine.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace tessul {
namespace {

using test::eventually;

// An output whose start and prepare wait until the test lets the server answer.
class GatedOutput final : public AudioOutput {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        bool up = true; // whether the server, once it answers, gives a stream
        std::atomic<int> builds{0};
        // The flag changes under the mutex so that a waiter between its check and its sleep can't
        // miss the wake-up. Nothing closes the gate again, so every later build passes straight
        // through.
        void let() {
            {
                std::lock_guard guard(mutex);
                open = true;
            }
            opened.notify_all();
        }
    };

    explicit GatedOutput(Gate& gate) : gate_(gate) {}
    void setRenderer(AudioRenderer*) override {}
    void setOnLost(std::function<void()> onLost) override { onLost_ = std::move(onLost); }
    bool prepare() override { return build(); }
    bool start() override {
        // Blocks the calling thread until the gate opens, as a start on an unanswering server
        // would. SessionOutput has to make this call off the main thread.
        running_ = build();
        return running_;
    }
    void pause() override { running_ = false; }
    bool isRunning() const override { return running_; }
    std::optional<StreamBuffer> buffer() const override {
        return running_ ? std::optional(StreamBuffer{256, 128}) : std::nullopt;
    }
    std::uint64_t underruns() const override { return 0; }
    bool rewinds() const noexcept override { return true; }
    // Plays the loss of the stream on the caller's thread. The output already reads as stopped
    // when the callback runs, and a callback must have been set, since calling an empty
    // std::function throws.
    void lose() {
        running_ = false;
        onLost_();
    }

private:
    bool build() {
        std::unique_lock lock(gate_.mutex);
        // The predicate makes an already open gate return at once and sends spurious wake-ups back
        // to sleep.
        gate_.opened.wait(lock, [this] { return gate_.open; });
        ++gate_.builds;
        return gate_.up;
    }

    // Not owned: the gate must outlive each output, so the tests declare it before the
    // SessionOutput.
    Gate& gate_;
    std::function<void()> onLost_;
    // Atomic because the worker sets it while the test's thread may be reading it.
    std::atomic<bool> running_{false};
};

TEST(SessionOutputTest, AStartReturnsWhileTheServerHasNotAnsweredAndRunsOnceItDoes) {
    GatedOutput::Gate gate;
    std::atomic<int> made{0};
    SessionOutput output([&]() -> std::unique_ptr<AudioOutput> {
        ++made;
        return std::make_unique<GatedOutput>(gate);
    });
    EXPECT_TRUE(output.start()) << "on its way";
    EXPECT_FALSE(output.isRunning());
    EXPECT_FALSE(output.buffer());
    EXPECT_FALSE(output.rewinds()) << "unknown before the output exists";
    EXPECT_TRUE(eventually([&] { return output.busy(); }));

    gate.let();
    EXPECT_TRUE(eventually([&] { return output.isRunning(); }));
    EXPECT_TRUE(output.buffer());
    EXPECT_TRUE(output.rewinds());
    output.pause();
    // Polled, since the pause may take effect on the worker after pause() has returned.
    EXPECT_TRUE(eventually([&] { return !output.isRunning(); }));
    EXPECT_TRUE(output.start());
    EXPECT_TRUE(eventually([&] { return output.isRunning(); }));
    // The pause and second start went through the same output; the factory ran only once.
    EXPECT_EQ(made.load(), 1);
}

TEST(SessionOutputTest, WithoutAServerStartsFailUntilOneAnswersAndALossIsPassedOn) {
    GatedOutput::Gate gate;
    // The gate is open from the start, so here only the factory decides whether a server is found.
    gate.let();
    std::atomic<bool> serverThere{false};
    // Written by the factory on the worker. The test reads it only after busy() has turned false,
    // when the worker has finished with it.
    GatedOutput* made = nullptr;
    SessionOutput output([&]() -> std::unique_ptr<AudioOutput> {
        if (!serverThere) {
            return nullptr;
        }
        auto out = std::make_unique<GatedOutput>(gate);
        made = out.get();
        return out;
    });
    std::atomic<int> lost{0};
    output.setOnLost([&] { ++lost; });
    output.prepare();
    // Early calls may still return true while the search is under way; start() turns false once a
    // search is known to have failed.
    EXPECT_TRUE(eventually([&] { return !output.start(); })) << "no server found";
    EXPECT_FALSE(output.isRunning());

    serverThere = true;
    EXPECT_TRUE(eventually([&] { return output.start() && output.isRunning(); }));
    ASSERT_TRUE(eventually([&] { return !output.busy(); }));
    made->lose();
    // Checked without polling: lose() calls back directly, so the loss must have been passed on by
    // the time it returns.
    EXPECT_EQ(lost.load(), 1);
    EXPECT_FALSE(output.isRunning());
    EXPECT_TRUE(output.start());
    EXPECT_TRUE(eventually([&] { return output.isRunning(); })) << "rebuilt";
}

class NoDeviceFacts final : public DeviceFacts {
public:
    std::optional<SinkFacts> defaultSink() const override { return std::nullopt; }
    std::optional<SourceFacts> defaultSource() const override { return std::nullopt; }
};

TEST(SessionOutputTest, WithoutAServerTheVoicesQueuedForAStreamGoWhileMoreAreQueued) {
    test::ensureQtApp();
    NoDeviceFacts devices;
    SoundEngine engine(std::make_unique<SessionOutput>([] { return nullptr; }), devices);
    auto bank = std::make_unique<VoiceBank>();
    bank->add("click", {std::vector<float>(480, 0.5f)});
    engine.setBank(std::move(bank));
    const Sample click = engine.bank()->pool("click")[0];
    // More keys than the sampler's queue holds, each asking for a stream that does
    // not come, while the worker finds no server.
    for (int i = 0; i < 2000; ++i) {
        EXPECT_FALSE(engine.isRunning());
        // The result is ignored because it depends on timing: a try may be on its way or already
        // have failed. The play below is unchecked too, since the queue may be full at that
        // moment.
        engine.ensureRunning();
        engine.core().play(click, 1, 0, 1, HostClock::nowNanos(), VoiceStage::none);
    }
    const auto& session = static_cast<const SessionOutput&>(engine.output());
    // Lets the worker take up the last request, so that the wait for busy() doesn't end before
    // that try has begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(eventually([&] { return !session.busy(); }));
    // One more request after the flood, with its failure awaited, gives the engine a settled point
    // to drop the queued voices. The play that follows must then be accepted, although 2000 were
    // sent before it.
    engine.ensureRunning();
    ASSERT_TRUE(eventually([&] { return !session.busy(); }));
    EXPECT_TRUE(engine.core().play(click, 1, 0, 1, HostClock::nowNanos(), VoiceStage::none))
        << "the queue has room for the next key";
}

TEST(SessionOutputTest, TheEngineGoesWhileTheWorkerStillLooksForAServer) {
    test::ensureQtApp();
    NoDeviceFacts devices;
    // Declared before the engine, as the search holds it by reference and may still be running on
    // the worker while the engine is destroyed.
    std::atomic<bool> looking{false};
    auto slowSearch = [&]() -> std::unique_ptr<AudioOutput> {
        looking = true;
        // Holds the search open for 100 ms after raising the flag, so the engine's destruction
        // starts while the worker is still inside the factory.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return nullptr;
    };
    auto engine =
        std::make_unique<SoundEngine>(std::make_unique<SessionOutput>(slowSearch), devices);
    // Without this wait the engine could be gone before the worker entered the search, and the
    // overlap would not be tested. There is no check afterwards: the test passes if the
    // destruction ends without a crash, hang or reported race.
    ASSERT_TRUE(eventually([&] { return looking.load(); }));
    // The worker finds no server only once the engine is going, and then tells it.
    engine.reset();
}

} // namespace
} // namespace tessul
