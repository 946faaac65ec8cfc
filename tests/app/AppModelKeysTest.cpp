// The key path of the application model on fakes: what silences keys, which pool a
// key plays from and with what gain, pan, rate and stage.
#include "ModelFixture.h"
#include "app/Recorder.h"

#include "core/KeySet.h"
#include "core/SamplerCore.h"

#include <cmath>

namespace tessul {
namespace {

using test::StartedVoice;

class AppModelKeys : public test::ModelTest {
protected:
    void SetUp() override {
        writePacks();
        run();
    }

    // The factory board "deep" as a user board "mine-test", changed by `change`, made
    // the start-up board of a new model.
    void restartWith(const std::function<void(Board&)>& change) {
        // Searches the list instead of taking the current board, because on a second call the
        // current board is "mine-test" with the changes of the first.
        Board b = *std::find_if(model->boards().begin(), model->boards().end(),
                                [](const Board& x) { return x.id == "deep"; });
        b.id = "mine-test";
        b.builtIn = false;
        change(b);
        writeUserBoard(b);
        writeSettings("board=mine-test\n");
        run();
        // Makes sure the changed board was read back from its file; had it been refused, another
        // board would be current.
        ASSERT_EQ(model->board().id, "mine-test");
    }

    // The velocity digit of the pool a key-down played from.
    char velocityOf(const StartedVoice& v) const { return poolOf(v.data).back(); }
};

TEST_F(AppModelKeys, silenceFollowsItsOrderOfReasons) {
    struct Case {
        bool recording, soundsOn, quietDuringCalls, micInUse, locked;
        std::optional<Silence> expected;
    };
    // The order is recording, sounds off, microphone in use, locked session. The second row sets
    // all four reasons and gets the first; each of the next two rows drops the leading one. With
    // quiet during calls off, a microphone in use gives no reason, so the sixth row falls through
    // to the lock.
    const Case cases[] = {
        {false, true, true, false, false, std::nullopt},
        {true, false, true, true, true, Silence::recording},
        {false, false, true, true, true, Silence::off},
        {false, true, true, true, true, Silence::micInUse},
        {false, true, false, true, false, std::nullopt}, // quiet during calls is off
        {false, true, false, true, true, Silence::secureInput},
        {false, true, true, false, true, Silence::secureInput},
    };
    for (const Case& c : cases) {
        model->setRecording(c.recording);
        model->setSoundsOn(c.soundsOn);
        model->setQuietDuringCalls(c.quietDuringCalls);
        devices->source = SourceFacts{"mic", c.micInUse};
        session->isLocked = c.locked;
        // The fakes were changed behind the model's back; it takes in the new facts here.
        model->refreshState();
        EXPECT_EQ(model->silence(), c.expected) << c.recording << c.soundsOn << c.micInUse;

        // Cleared so that a code left from the pass before cannot satisfy the check after the
        // press.
        model->activity().setLastCode(std::nullopt);
        press(0);
        EXPECT_EQ(model->activity().lastCode(), 0) << "a silenced key-down still shows";
        // started() hands out the voices begun since it was last called, so each pass counts its
        // own press.
        EXPECT_EQ(started().size(), c.expected ? 0u : 1u);
    }
}

TEST_F(AppModelKeys, theModelsOwnRecordingIsNoCall) {
    devices->source = SourceFacts{"mic", true};
    // The same microphone fact is read differently: while the model records, the use is its own
    // and does not count as a call.
    model->setRecording(true);
    model->refreshState();
    EXPECT_FALSE(model->micInUse());
    model->setRecording(false);
    model->refreshState();
    EXPECT_TRUE(model->micInUse());

    // The recorder capturing by itself, as the self-test's microphone check does.
    ASSERT_TRUE(model->recorder().start(3));
    // setRecording() was not called this time; the recorder's own state has to be enough.
    model->refreshState();
    EXPECT_FALSE(model->micInUse());
    model->recorder().stop();
}

TEST_F(AppModelKeys, aLockedSessionSilencesKeysUntilItIsUnlocked) {
    session->isLocked = true;
    model->refreshState();
    press(0);
    // The key-up is sent too, so neither half of the stroke may be heard.
    release(0);
    EXPECT_TRUE(started().empty());
    session->isLocked = false;
    model->refreshState();
    press(0);
    EXPECT_EQ(started().size(), 1u);
}

TEST_F(AppModelKeys, keyUpsPlayTheReleaseByTheKeysModeAndTheBoardsDefault) {
    for (const bool byDefault : {false, true}) {
        // Runs the same keys under both board defaults. A key's own on or off wins over the
        // default; inherit takes it, so key 2 is silent in the first round and plays in the
        // second.
        restartWith([byDefault](Board& b) {
            b.releaseByDefault = byDefault;
            b.sounds[0].release = StrokeSpec({LayerSpec(LayerPart::topOut, {"deep/regular-02"})});
            b.keys["0"] = Assignment{.release = ReleaseMode::off};
            b.keys["1"] = Assignment{.release = ReleaseMode::on};
            b.keys["2"] = Assignment{.release = ReleaseMode::inherit};
            // Backspace's sound has no release stroke: its key-up finds no pool.
            b.keys["51"] = Assignment{.release = ReleaseMode::on};
        });
        struct Case {
            std::int64_t code;
            bool plays;
        };
        for (const Case c : {Case{0, false}, Case{1, true}, Case{2, byDefault}, Case{51, false}}) {
            press(c.code);
            // Also takes the key-down's voice out of the list, so that the next call returns just
            // what the key-up started.
            ASSERT_EQ(started().size(), 1u);
            release(c.code);
            const auto ups = started();
            ASSERT_EQ(ups.size(), c.plays ? 1u : 0u) << c.code << " default " << byDefault;
            if (c.plays) {
                // Release pools have no velocity digit in their name, unlike those of key-downs.
                EXPECT_EQ(poolOf(ups[0].data), "keys|release");
            }
        }
    }
}

TEST_F(AppModelKeys, theStabilisedKeysPlayTheirOwnPools) {
    std::vector<std::int64_t> codes(KeySet::stabilised().begin(), KeySet::stabilised().end());
    EXPECT_EQ(codes, (std::vector<std::int64_t>{36, 49, 51, 56, 60, 76}));
    // The six stabilised keys first, then four others that must play the ordinary pools.
    for (const std::int64_t code : {49, 36, 76, 51, 56, 60, 0, 12, 58, 123}) {
        press(code);
        release(code);
        const auto voices = started();
        // One voice for a press and a release: the key-up adds none on this board.
        ASSERT_EQ(voices.size(), 1u) << code;
        const std::string pool = poolOf(voices[0].data);
        const bool stabilised = KeySet::stabilised().contains(code);
        EXPECT_NE(pool.find(stabilised ? "|stab|" : "|key|"), std::string::npos)
            << code << " played " << pool;
    }
}

TEST_F(AppModelKeys, velocityFollowsTypingPaceBySpeedSensitivity) {
    struct Case {
        double sensitivity;
        double gap; // seconds between key-downs
        char velocity;
    };
    const Case cases[] = {
        {0, 1.0, '1'},
        {0, 0.05, '1'}, // always medium
        {1, 1.0, '2'},  // pace 0.35 s or slower: hard
        {1, 0.05, '0'}, // pace 0.08 s or faster: soft
    };
    for (const Case& c : cases) {
        restartWith([&](Board& b) { b.feel.speedSensitivity = c.sensitivity; });
        // The pace starts at 0.25 s and moves towards the gap between key-downs. Twenty presses
        // bring it close enough, so only the last voice is judged.
        for (int i = 0; i < 20; ++i) {
            press(0, c.gap);
            release(0);
        }
        const auto voices = started();
        ASSERT_EQ(voices.size(), 20u);
        // The pool name ends in the velocity: 0 is soft, 1 medium, 2 hard. At sensitivity 1, a gap
        // of 0.05 s takes the pace below 0.08 s and gives 0.
        EXPECT_EQ(velocityOf(voices.back()), c.velocity)
            << "sensitivity " << c.sensitivity << " gap " << c.gap;
    }
}

TEST_F(AppModelKeys, anOwnPanOfMinusOneIsHardLeftAndAStageWidthOfZeroCentresTheRest) {
    restartWith([](Board& b) { b.keys["0"] = Assignment{.pan = -1.0}; });
    model->setStage(StageSpec{.width = 1});
    // Key 0 has a pan of its own, while key 12 takes its pan from its place on the keyboard.
    press(0);
    press(12);
    auto voices = started();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].gainRight, 0.0f);
    EXPECT_GT(voices[0].gainLeft, 0.0f);
    EXPECT_GT(voices[1].gainLeft, voices[1].gainRight) << "Q sits left of centre";

    model->setStage(StageSpec{.width = 0});
    // At width 0 the last three keys, which have no pan of their own, must be equally loud on both
    // sides wherever they sit.
    for (const std::int64_t code : {0, 12, 45, 124}) {
        press(code);
    }
    voices = started();
    ASSERT_EQ(voices.size(), 4u);
    EXPECT_EQ(voices[0].gainRight, 0.0f) << "its own pan stays";
    // Starts at 1 because the first voice is key 0, checked above.
    for (std::size_t i = 1; i < voices.size(); ++i) {
        EXPECT_EQ(voices[i].gainLeft, voices[i].gainRight) << i;
    }
}

TEST_F(AppModelKeys, theStageGivesEarphonesAndReflectionsByPlacementAndOutput) {
    struct Case {
        Placement placement;
        bool deskMat;
        OutputKind output;
        bool earphones;
        float reflection;
    };
    // Earphones need both desk placement and headphone output. Close placement has no reflection
    // whatever the mat and output; at the desk, the mat lowers it from 0.22 to 0.12.
    const Case cases[] = {
        {Placement::close, true, OutputKind::headphones, false, 0.0f},
        {Placement::close, false, OutputKind::auto_, false, 0.0f},
        {Placement::desk, true, OutputKind::speakers, false, 0.12f},
        {Placement::desk, false, OutputKind::speakers, false, 0.22f},
        {Placement::desk, true, OutputKind::headphones, true, 0.12f},
    };
    for (const Case& c : cases) {
        model->setOutputKind(c.output);
        model->setStage(StageSpec{.placement = c.placement, .deskMat = c.deskMat});
        EXPECT_EQ(model->binaural(), c.earphones);
        EXPECT_EQ(model->sound().core().reflection(), c.reflection);
        // The damping depends on the mat alone, even in close placement where nothing is
        // reflected. The 0.22 here is the damping with a mat, not the reflection without one.
        EXPECT_EQ(model->sound().core().reflectionDamp(), c.deskMat ? 0.22f : 0.4f);
        press(12); // off centre, so that one ear is the far one
        const auto voices = started();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0].farEar != 0, c.earphones);
    }
}

TEST_F(AppModelKeys, automaticOutputFollowsTheHeadphonesOfTheDefaultSink) {
    model->setOutputKind(OutputKind::auto_);
    EXPECT_FALSE(model->binaural());
    // Changing the fake sink has no effect until refreshState() reads it; the automatic choice
    // then turns to headphones.
    devices->sink->formFactor = "headphone";
    model->refreshState();
    EXPECT_TRUE(model->headphones());
    EXPECT_TRUE(model->binaural());
}

TEST_F(AppModelKeys, withoutABankKeysAreSilentButStillSetThePace) {
    // Builds the changed copy inside a lambda called on the spot, as board() itself is not to be
    // altered.
    writeUserBoard([&] {
        Board b = model->board();
        b.id = "mine-fast";
        b.builtIn = false;
        b.feel.speedSensitivity = 1;
        return b;
    }());
    writeSettings("board=mine-fast\n");
    make().start(); // the first render is still on its way
    ASSERT_TRUE(model->renderPending());
    // Twenty fast key-downs, none of them heard, that still have to bring the pace down from its
    // start of 0.25 s.
    for (int i = 0; i < 20; ++i) {
        press(0, 0.05);
    }
    EXPECT_TRUE(started().empty());
    waitForBank();
    press(0, 0.05);
    const auto voices = started();
    ASSERT_EQ(voices.size(), 1u);
    // Had the keys before the bank not counted, the pace would still be 0.25 s, which
    // plays hard at sensitivity 1.
    EXPECT_EQ(velocityOf(voices[0]), '0');
}

TEST_F(AppModelKeys, keyGainsAndPitchesFromBoardFilesAreBoundedOrDropped) {
    restartWith([](Board& b) {
        // 1000 dB is an amplitude of 10^50, beyond the largest float (about 3.4 x 10^38), so
        // without a bound the gain would be infinite.
        b.keys["0"] = Assignment{.gainDb = 1000};
        b.keys["1"] = Assignment{.gainDb = -1000};
        b.keys["2"] = Assignment{.pitch = 5000}; // a rate beyond any float
        // Takes the group's gain out of the sum, so that the key's own gain is what gets measured.
        b.groups[KeyGroup::alphas].gainDb = 0;
    });
    // The bound of 24 dB is a factor of about 15.85; with half as much again for the other gains,
    // the limit is about 23.8.
    const float loudest = static_cast<float>(std::pow(10.0, 24 / 20.0)) * 1.5f;
    press(0);
    press(1);
    press(2);
    const auto voices = started();
    // Voices 0 and 1 are the keys 0 and 1. Key 2 is dropped altogether, since its rate cannot be
    // bounded to anything useful.
    ASSERT_EQ(voices.size(), 2u) << "no voice for the infinite rate";
    EXPECT_TRUE(std::isfinite(voices[0].gainLeft));
    EXPECT_LE(voices[0].gainLeft, loudest);
    EXPECT_GT(voices[0].gainLeft, 1.0f);
    EXPECT_GE(voices[1].gainLeft, 0.0f);
    EXPECT_LT(voices[1].gainLeft, 1e-4f);
    // Renders a block as well, because one voice with a value that is not finite would spoil the
    // whole mix.
    output->pull(512);
    for (const float s : output->left) {
        ASSERT_TRUE(std::isfinite(s));
    }
}

TEST_F(AppModelKeys, previewPhrasePlaysFifteenKeysUnlessSilenced) {
    model->previewPhrase();
    // Adds up over many polls, as each call of started() returns just the new voices.
    std::size_t heard = 0;
    ASSERT_TRUE(test::pumpUntil([&] { return (heard += started().size()) >= 15; },
                                std::chrono::milliseconds(5000)));
    // Waits a little longer, so that a sixteenth key would be caught.
    test::pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(heard + started().size(), 15u);

    session->isLocked = true; // the phrase is the app's own sound: it plays
    model->refreshState();
    model->previewPhrase();
    heard = 0;
    EXPECT_TRUE(test::pumpUntil([&] { return (heard += started().size()) >= 15; },
                                std::chrono::milliseconds(5000)));
    session->isLocked = false;
    model->refreshState();

    // Turning the sounds off does stop the phrase, unlike the lock above.
    model->setSoundsOn(false);
    model->previewPhrase();
    test::pumpFor(std::chrono::milliseconds(300)); // the first note would be due at 0.05 s
    EXPECT_TRUE(started().empty());
}

TEST_F(AppModelKeys, previewPhraseWaitsForTheBankItWasAskedFor) {
    // "deep" and "soft" share their sound ids: the old bank would answer the new keys.
    const VoiceBank* old = model->sound().bank();
    // Starts a new render, so the phrase is asked for while the old bank is still in place.
    model->setTweaks(SimpleTweaks{.deeper = 0.5});
    model->previewPhrase();
    std::vector<StartedVoice> voices;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto now = started();
            voices.insert(voices.end(), now.begin(), now.end());
            return voices.size() >= 15;
        },
        std::chrono::milliseconds(5000)));
    ASSERT_NE(model->sound().bank(), old);
    for (std::size_t i = 0; i < voices.size(); ++i) {
        // poolOf() looks the samples up in the current bank. An empty name means they belong to
        // none of its pools, so the note came from the bank before.
        EXPECT_FALSE(poolOf(voices[i].data).empty()) << "note " << i << " played the old bank";
    }
}

} // namespace
} // namespace tessul
