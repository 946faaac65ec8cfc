// The refreshes of the application model (key tap, typing indicator, diagnostics)
// and its bridge to rendering (the played board, the bank, the editor waveform).
#include "ModelFixture.h"

#include "core/Latency.h"

namespace tessul {
namespace {

// Calls the model's refreshes by hand, so that each test decides when the state is compared and
// can count the signals that follow. The fake tap and output and the test's clock supply the
// changes; the model is expected to signal a different result and stay quiet about an equal one.
// The later tests follow a board on its way to sound: played() lays the tweaks over a copy, and
// the editor wave is rendered from the stroke that is open. Packs are written before each test,
// but run() is left to the tests because some set up the fakes first.
class AppModelState : public test::ModelTest {
protected:
    void SetUp() override { writePacks(); }
};

TEST_F(AppModelState, theTapListensOnlyWhileInputMonitoringIsAllowed) {
    keysAllowed = false;
    AppModel& denied = run();
    EXPECT_EQ(denied.tapState(), TapState::needsPermission);
    EXPECT_EQ(keys->starts, 0);

    // Permission is granted before a new run(), which then starts the tap; the first model must
    // not have tried.
    keysAllowed = true;
    AppModel& m = run();
    EXPECT_EQ(m.tapState(), TapState::listening);
    EXPECT_EQ(keys->starts, 1);
    m.refreshState();
    EXPECT_EQ(keys->starts, 1) << "a listening tap is left alone";
}

TEST_F(AppModelState, aTapThatNoLongerHearsIsMadeAnew) {
    AppModel& m = run();
    int changes = 0;
    QObject::connect(&m, &AppModel::tapStateChanged, [&] { ++changes; });
    keys->lost = true; // the X connection went, or the keyboards
    m.refreshState();
    EXPECT_EQ(keys->stops, 1);
    EXPECT_EQ(keys->starts, 2);
    EXPECT_EQ(m.tapState(), TapState::listening);
    EXPECT_TRUE(keys->send(0, true)) << "the new tap hears";
    // The tap was replaced within one refresh, so the state is listening before and after and no
    // change is signalled.
    EXPECT_EQ(changes, 0);

    keys->lost = true;
    // The replacement fails as well this time, and the model reports a state that a further
    // refresh is not expected to mend.
    keys->startFails = true;
    m.refreshState();
    EXPECT_EQ(m.tapState(), TapState::needsRelaunch);
    EXPECT_EQ(changes, 1);
}

// Device facts without a server and an output without a stream for three refreshes
// in a row: nothing can sound, and the model says so until either comes back.
TEST_F(AppModelState, aMissingSoundServerIsPublishedAfterThreeSecondsAndClearedAtOnce) {
    AppModel& m = run();
    int changes = 0;
    QObject::connect(&m, &AppModel::soundServerMissingChanged, [&] { ++changes; });
    devices->answers = false;
    m.refreshState();
    EXPECT_FALSE(m.soundServerMissing()) << "our own stream still runs";
    output->serverUp = false;
    output->lose();
    for (int i = 1; i < AppModel::serverMissingRefreshes; ++i) {
        m.refreshState();
        EXPECT_FALSE(m.soundServerMissing()) << "refresh " << i;
    }
    m.refreshState();
    EXPECT_TRUE(m.soundServerMissing());
    m.refreshState();
    EXPECT_EQ(changes, 1);

    devices->answers = true;
    m.refreshState();
    EXPECT_FALSE(m.soundServerMissing());
    EXPECT_EQ(changes, 2);
}

TEST_F(AppModelState, theTypingIndicatorTurnsOffAQuarterSecondAfterTheLastKeyDown) {
    AppModel& m = run();
    int changes = 0;
    QObject::connect(&m.activity(), &TypingActivity::typingChanged, [&] { ++changes; });
    m.refreshActivity();
    EXPECT_EQ(changes, 0) << "off already";
    press(0);
    release(0);
    // One nanosecond short of a quarter second, so the indicator must still be on.
    advance(0.249999999);
    m.refreshActivity();
    EXPECT_TRUE(m.activity().typing());
    advance(0.000000001); // exactly 0.25 s on the model's clock
    release(12);          // key-ups do not count
    m.refreshActivity();
    EXPECT_FALSE(m.activity().typing());
    m.refreshActivity();
    // One change for on and one for off; the repeated refresh adds none.
    EXPECT_EQ(changes, 2);
}

TEST_F(AppModelState, diagnosticsArePublishedOnlyWhenTheyChangeButEveryRenderIsShown) {
    AppModel& m = run();
    int changes = 0;
    QObject::connect(&m.measured(), &Measured::diagnosticsChanged, [&] { ++changes; });
    m.refreshDiagnostics();
    m.refreshDiagnostics();
    EXPECT_EQ(changes, 0);
    press(0);
    // The output asks for 128 frames, the size that diagnostics must then report as the device
    // buffer.
    output->pull(128, nanos + 3'000'000);
    m.refreshDiagnostics();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m.measured().diagnostics().engineRunning);
    EXPECT_EQ(m.measured().diagnostics().keys, Latency::count());
    EXPECT_EQ(m.measured().diagnostics().deviceBuffer, 128u);

    m.setComparing(true); // a render at once
    waitForBank();
    // The second change comes from the finished render itself, with no refreshDiagnostics() in
    // between.
    EXPECT_EQ(changes, 2);
    EXPECT_GT(m.measured().diagnostics().lastRenderMillis, 0);
}

TEST_F(AppModelState, thePlayedBoardCarriesTheTweaks) {
    AppModel& m = run();
    const Board current = m.board();
    m.setTweaks(SimpleTweaks{0.2, -0.1, std::nullopt});
    // A changed copy that is not the current board: played() has to work on the board it is given.
    Board b = m.board();
    b.sounds[0].switchParts.type = SwitchType::tactile;
    b.character.depth = 0.1;
    Board p = m.played(b);
    EXPECT_EQ(p.sounds[0].switchParts.type, SwitchType::tactile);
    // Tweaks are added to the board's own character: 0.1 + 0.2 gives a depth of 0.3.
    EXPECT_DOUBLE_EQ(p.character.depth, 0.3);
    EXPECT_DOUBLE_EQ(p.character.snap, -0.1);
    EXPECT_EQ(p.character.ring, b.character.ring);

    m.setTweaks(SimpleTweaks{0, 0, SwitchType::silent});
    p = m.played(b);
    for (const SoundSpec& s : p.sounds) {
        // A feel replaces the switch type of each sound, also the one set to tactile above, but
        // leaves the housing alone.
        EXPECT_EQ(s.switchParts.type, SwitchType::silent) << s.id;
        EXPECT_EQ(s.switchParts.housing, b.sound(s.id)->switchParts.housing);
    }
    EXPECT_EQ(m.board(), current) << "playing changes nothing";
}

TEST_F(AppModelState, theEditorWaveIsTheOpenStrokeAndEmptyWithoutOne) {
    AppModel& m = run();
    ASSERT_FALSE(m.editorWave().empty()) << "the press of the first sound";
    // Kept as a copy to compare the later renders with.
    const SampleBuffer press = m.editorWave();

    m.setTweaks(SimpleTweaks{0, 0, SwitchType::clicky});
    m.refreshEditorWave();
    EXPECT_EQ(m.editorWave(), press) << "the feel tweak does not change the edited sound";
    // This also takes the feel away again, so the difference can come only from the deeper tone.
    m.setTweaks(SimpleTweaks{0.5, 0, std::nullopt});
    m.refreshEditorWave();
    EXPECT_NE(m.editorWave(), press) << "deeper does";

    m.setEditingRelease(true); // the factory sounds have no release stroke
    m.refreshEditorWave();
    EXPECT_TRUE(m.editorWave().empty());
    m.setEditingRelease(false);
    // No sound has this id, so there is no stroke to draw and the wave must be emptied, not left
    // at the last one.
    m.setEditingSoundID("none");
    m.refreshEditorWave();
    EXPECT_TRUE(m.editorWave().empty());
}

} // namespace
} // namespace tessul
