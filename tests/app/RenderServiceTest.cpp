/*
 * Checks how a board becomes a bank of voice pools, and that a run of render requests ends in one
 * delivery. Some tests call build() directly and look at the pools; the others call render() with
 * a delay and a callback, then pump the Qt event loop until the callback has added to `delivered`.
 * A newer request replaces one still waiting for its delay, while a build already running finishes
 * and its result is dropped. The id of a board's first sound appears in its pool keys, which is
 * how a test tells whose bank arrived.
 */
#include "app/RenderService.h"

#include "core/SyntheticSamples.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

namespace tessul {
namespace {

using testing::keystroke;
using testing::SyntheticSamples;

SoundSpec soundOf(const std::string& id, bool withRelease, std::int64_t variations) {
    const LayerSpec layer(LayerPart::bottomOut, {"a", "b"}, 0);
    // Press and release share one layer, so both strokes draw on the samples "a" and "b".
    SoundSpec sound(id, id, "#8E8E93", StrokeSpec({layer}),
                    withRelease ? std::optional(StrokeSpec({layer})) : std::nullopt, SwitchParts{});
    sound.variations = variations;
    return sound;
}

// "space" plays every stabilised key (space, return, backspace, the shifts) and has
// a release stroke; the first sound plays the other keys.
Board boardOf(const std::string& first, std::int64_t releaseVariations = 12) {
    const Assignment space{.sound = "space"};
    return Board("b", "Board", "", "#8E8E93", BuildParts{},
                 {soundOf(first, false, 3), soundOf("space", true, releaseVariations)},
                 {{KeyGroup::space, space},
                  {KeyGroup::enter, space},
                  {KeyGroup::backspace, space},
                  {KeyGroup::modifiers, space}});
}

std::set<std::string> keysOf(const VoiceBank& bank) {
    std::set<std::string> keys;
    for (const auto& [key, pool] : bank.pools()) {
        keys.insert(key);
    }
    return keys;
}

// Holds every lookup until opened, so that a test can make a build last.
class GatedSamples final : public SampleSource {
public:
    // Keeps only a reference, so the inner source must outlive this one.
    explicit GatedSamples(const SampleSource& inner) : inner_(inner) {}
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        std::unique_lock lock(mutex_);
        // Set under the lock before the wait begins, so waitEntered() returns at once even when it
        // is called after the build has arrived here.
        entered_ = true;
        changed_.notify_all();
        // Once opened the gate stays open, so later lookups pass straight through.
        changed_.wait(lock, [this] { return open_; });
        return inner_.samples(name);
    }
    void waitEntered() const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    const SampleSource& inner_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool entered_ = false;
    bool open_ = false;
};

class RenderServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureQtApp();
        library.add("a", keystroke(1));
        library.add("b", keystroke(2, 300, 900));
    }

    struct Delivery {
        std::set<std::string> keys;
        double seconds = 0;
    };
    RenderService::Done record() {
        return [this](std::unique_ptr<VoiceBank> bank, double seconds) {
            // Only the keys are kept: the bank belongs to the callback's parameter and is gone
            // when the callback returns.
            delivered.push_back({keysOf(*bank), seconds});
        };
    }

    SyntheticSamples library;
    std::vector<Delivery> delivered;
};

TEST_F(RenderServiceTest, EverySoundGetsItsPressPoolsStabilisedOnesAndReleasesTheirOwn) {
    const auto bank = RenderService::build(boardOf("s1"), library);
    // Three key pools for each sound; only the sound on the stabilised keys adds three "stab"
    // pools and a release pool, ten in all.
    EXPECT_EQ(keysOf(*bank),
              (std::set<std::string>{"s1|key|0", "s1|key|1", "s1|key|2", "space|key|0",
                                     "space|key|1", "space|key|2", "space|stab|0", "space|stab|1",
                                     "space|stab|2", "space|release"}));
    EXPECT_EQ(bank->pool("s1|key|1").size(), 3u);
    EXPECT_EQ(bank->pool("space|release").size(), 8u) << "at most 8 release variants";
    // The release count is held between 1 and 8: 12 gives 8, and 0 still gives one variant.
    EXPECT_EQ(RenderService::build(boardOf("s1", 0), library)->pool("space|release").size(), 1u);

    EXPECT_TRUE(RenderService::build(Board{}, library)->pools().empty());
    SyntheticSamples empty;
    EXPECT_TRUE(RenderService::build(boardOf("s1"), empty)->pools().empty())
        << "sounds whose renders are empty get no pools";
}

TEST_F(RenderServiceTest, ABurstOfRequestsBuildsOnceTheNewestBoard) {
    RenderService service;
    for (const char* first : {"one", "two", "three"}) {
        // Each request waits 120 ms but the next follows after about 50 ms, so the first two are
        // replaced before their delay has run out.
        service.render(boardOf(first), library, 0.12, record());
        test::pumpFor(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(test::pumpUntil([&] { return !delivered.empty(); }));
    // Pumping on gives a second delivery the time to show up, which a check right after the first
    // would miss.
    test::pumpFor(std::chrono::milliseconds(200));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].keys.contains("three|key|1"));
    EXPECT_GT(delivered[0].seconds, 0.0);
    EXPECT_EQ(service.generation(), 3u);
    // Stale results are dropped anyway; only the lookups show that one build ran.
    const std::size_t burst = library.asked().size();
    library.forget();
    // Building the same board once by hand counts the lookups that one build needs, to compare
    // with what the burst asked for.
    RenderService::build(boardOf("three"), library);
    EXPECT_EQ(burst, library.asked().size()) << "the cancelled requests never built";
}

TEST_F(RenderServiceTest, ABuildOvertakenByANewerRequestFinishesButIsNotDelivered) {
    RenderService service;
    GatedSamples gated(library);
    service.render(boardOf("old"), gated, 0, record());
    // With no delay the build starts in this pump, on a thread of its own: it is held at the gate
    // while this thread goes on.
    test::pumpFor(std::chrono::milliseconds(20));
    gated.waitEntered();

    service.render(boardOf("new"), library, 0, record());
    test::pumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(delivered.empty()) << "the new request waits for the running build";
    gated.open();
    // Opening the gate lets the old build finish, and only then can the new one run and deliver.
    ASSERT_TRUE(test::pumpUntil([&] { return !delivered.empty(); }));
    test::pumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].keys.contains("new|key|1"));
}

} // namespace
} // namespace tessul
