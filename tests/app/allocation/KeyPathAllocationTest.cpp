// The key path runs on the main thread for every key event, from the tap's source to
// the voice-start record in the ring: it must allocate nothing. This binary counts
// every global allocation of the main thread while keys are played on a factory board.
#include "app/ModelFixture.h"
#include "support/AllocationGuard.h"

namespace tessul {
namespace {

using test::whileArmedOnThisThread;

class KeyPathAllocation : public test::ModelTest {};

TEST_F(KeyPathAllocation, playingKeysAllocatesAndFreesNothing) {
    writePacks();
    run();
    // A user sound, whose pool keys are too long for a string's own buffer, on a key
    // of its own with a release, and a key entry of another key.
    Board b = model->board();
    b.id = "mine-keys";
    b.builtIn = false;
    SoundSpec own = b.sounds[0];
    own.id = "sound-1a2b3c";
    own.release = StrokeSpec({LayerSpec(LayerPart::topOut, {"deep/regular-02"})});
    b.sounds.push_back(own);
    b.keys["0"] = Assignment{.sound = own.id, .release = ReleaseMode::on};
    b.keys["12"] = Assignment{.gainDb = -3, .pan = 0.5};
    writeUserBoard(b);
    writeSettings("board=mine-keys\n");
    run();
    // From the very first key: nothing is made on first use.
    const std::int64_t codes[] = {0, 12, 49, 36, 56, 51, 123, 122, 58, 76};
    const std::int64_t before = model->sound().core().keysStarted();
    const auto counts = whileArmedOnThisThread([&] {
        for (int round = 0; round < 20; ++round) {
            for (const std::int64_t code : codes) {
                nanos += 120'000'000;
                keys->send(code, true, nanos);
                keys->send(code, false, nanos);
            }
        }
    });
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.releases, 0);
    output->pull(0);
    EXPECT_EQ(model->sound().core().keysStarted() - before,
              static_cast<std::int64_t>(20 * (std::size(codes) + 1)));
}

} // namespace
} // namespace tessul
