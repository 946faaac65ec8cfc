// Start-up and the settings of the application model: what a first run reads, how
// each stored value is read back (and what a bad one gives), what every assignment
// writes, and the hot key.
#include "ModelFixture.h"

#include <QSettings>

namespace tessul {
namespace {

// Builds models on a settings file that each test prepares, and checks what they read from it,
// what they make of unusable values and what they write back. writeSettings() must come before
// make() or run(), since a model takes up its stored values while it is being made; boards and the
// key tap belong to the start that follows. stored() goes the other way: it has pending writes put
// on disk and reads the file through QSettings, so a test sees what the next model would. Packs
// are not written by the fixture class, because one test needs a start without them.
class AppModelSettings : public test::ModelTest {
protected:
    // The stored value of a key, read as the settings file holds it.
    QVariant stored(const QString& key) {
        settingsText(); // writes what is pending
        return QSettings(QString::fromStdString(settingsFile().string()), QSettings::IniFormat)
            .value(key);
    }
};

TEST_F(AppModelSettings, aFirstRunReadsTheDefaultsAndWritesNoFile) {
    writePacks();
    AppModel& m = run();
    // The refresh and the pump give a deferred write the chance to happen before the file is
    // looked for.
    m.refreshState();
    test::pumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    EXPECT_TRUE(m.soundsOn());
    EXPECT_TRUE(m.quietDuringCalls());
    EXPECT_FALSE(m.advanced());
    EXPECT_EQ(m.volume(), 0.7);
    EXPECT_EQ(m.outputKind(), OutputKind::auto_);
    EXPECT_EQ(m.stage(), StageSpec());
    EXPECT_EQ(m.board().id, "deep");
    EXPECT_EQ(m.tweaks(), SimpleTweaks());
    EXPECT_EQ(m.editingSoundID(), "keys");
    ASSERT_TRUE(m.reference());
    EXPECT_EQ(m.reference()->id, "deep");
    EXPECT_EQ(m.boards().size(), 2u);
    EXPECT_EQ(m.studioTab(), StudioTab::keys);
    EXPECT_EQ(m.selection(), KeySelection::group(KeyGroup::alphas));
    // The volume has to reach the sound engine as well as the model's own property, where it is
    // held as a float.
    EXPECT_EQ(m.sound().volume(), 0.7f);
    EXPECT_EQ(m.credits(), "Deep: Credit of Deep\n\nSoft: Credit of Soft");
}

TEST_F(AppModelSettings, theStartUpBoardIsTheSavedOneElseTheFirstOfTheList) {
    writePacks();
    run();
    // A copy of a factory board under another id, marked as not built in, serves as the user's
    // board.
    Board mine = model->boards()[1]; // "soft"
    mine.id = "mine-kept";
    mine.name = "Kept";
    mine.builtIn = false;

    struct Case {
        const char* saved;
        bool userBoard;
        const char* current;
    };
    // A saved id that exists wins even when there is a user board. Only an id that is not found
    // falls back, and then a user board comes before the built-in ones.
    const Case cases[] = {
        {"soft", false, "soft"},
        {"gone", false, "deep"},     // the first built-in board
        {"gone", true, "mine-kept"}, // the first user board
        {"soft", true, "soft"},
    };
    for (const Case& c : cases) {
        // Clears the user board of an earlier case, which would otherwise change the fallback of
        // the next.
        std::filesystem::remove_all(AppFolders::folder("Boards"));
        if (c.userBoard) {
            writeUserBoard(mine);
        }
        writeSettings(std::string("board=") + c.saved + "\n");
        // Taken before the model is made. For the id "gone" this shows that the fallback is not
        // saved in its place.
        const std::string before = test::contents(settingsFile());
        AppModel& m = make();
        m.start();
        EXPECT_EQ(m.board().id, c.current) << c.saved;
        EXPECT_EQ(test::contents(settingsFile()), before) << "nothing is rewritten at start-up";
    }
}

TEST_F(AppModelSettings, withoutPacksOrBoardsTheEmptyBoardIsCurrentAndSilent) {
    AppModel& m = run();
    EXPECT_TRUE(m.boards().empty());
    EXPECT_EQ(m.board().id, "empty");
    EXPECT_EQ(m.board().name, "No sounds");
    EXPECT_TRUE(m.board().sounds.empty());
    EXPECT_EQ(m.editingSoundID(), "");
    EXPECT_TRUE(m.editorWave().empty());
    EXPECT_TRUE(m.packs().empty());
    EXPECT_EQ(m.credits(), "");
    // Pressing a key on a board without sounds must do no harm and start nothing.
    press(0);
    EXPECT_TRUE(started().empty());
    // The empty board is not saved among the user's boards.
    EXPECT_FALSE(std::filesystem::exists(AppFolders::folder("Boards") / "empty.json"));
}

TEST_F(AppModelSettings, storedValuesThatDoNotReadFallBack) {
    struct Case {
        std::string ini;
        std::function<void(const AppModel&)> check;
    };
    // The JSON stands quoted inside an ini value, so its quotes are escaped once for the ini file
    // and again for C++. Names are matched with their case: "speakers" reads but "Speakers" gives
    // auto_. A stage or a set of tweaks that is incomplete or holds an unknown name is dropped as
    // a whole, not filled in field by field.
    const Case cases[] = {
        {"outputKind=speakers\n",
         [](const AppModel& m) { EXPECT_EQ(m.outputKind(), OutputKind::speakers); }},
        {"outputKind=Speakers\n",
         [](const AppModel& m) { EXPECT_EQ(m.outputKind(), OutputKind::auto_); }},
        {"outputKind=loud\n",
         [](const AppModel& m) { EXPECT_EQ(m.outputKind(), OutputKind::auto_); }},
        {"stage=\"{\\\"placement\\\":\\\"close\\\"}\"\n",
         [](const AppModel& m) { EXPECT_EQ(m.stage(), StageSpec()); }},
        {"stage=garbage\n", [](const AppModel& m) { EXPECT_EQ(m.stage(), StageSpec()); }},
        // One entry without "crisper" loses the tweaks of every board.
        {"tweaks=\"{\\\"deep\\\":{\\\"deeper\\\":0.5},\\\"soft\\\":{\\\"deeper\\\":0.2,"
         "\\\"crisper\\\":0}}\"\n",
         [](const AppModel& m) { EXPECT_EQ(m.tweaks(), SimpleTweaks()); }},
        {"tweaks=\"{\\\"deep\\\":{\\\"deeper\\\":0.5,\\\"crisper\\\":0,\\\"feel\\\":\\\"heavy\\\"}}"
         "\"\n",
         [](const AppModel& m) { EXPECT_EQ(m.tweaks(), SimpleTweaks()); }},
        // Hand-edited tweaks are held to what the sliders reach.
        {"tweaks=\"{\\\"deep\\\":{\\\"deeper\\\":80,\\\"crisper\\\":-5,\\\"feel\\\":\\\"topre\\\"}}"
         "\"\n",
         [](const AppModel& m) {
             // 80 is held to 1 and -5 to -1, while the valid feel beside them is kept.
             EXPECT_EQ(m.tweaks(), (SimpleTweaks{1, -1, SwitchType::topre}));
         }},
    };
    writePacks();
    for (const Case& c : cases) {
        writeSettings(c.ini);
        // No start() is needed here, as the stored values are already in place once make()
        // returns.
        c.check(make());
    }
}

TEST_F(AppModelSettings, aVolumeThatIsNoNumberOrOutOfRangeIsMadeSane) {
    struct Case {
        const char* stored;
        double volume;
    };
    // Finite numbers are held to the range 0 to 1, so -3 gives 0 and 7 gives 1. Text, nan and both
    // infinities give the default 0.7; inf is not taken as a very large volume.
    for (const Case c : {Case{"0.25", 0.25}, Case{"nan", 0.7}, Case{"inf", 0.7}, Case{"-inf", 0.7},
                         Case{"-3", 0}, Case{"7", 1}, Case{"loud", 0.7}}) {
        writeSettings(std::string("volume=") + c.stored + "\n");
        AppModel& m = make();
        EXPECT_EQ(m.volume(), c.volume) << c.stored;
        EXPECT_EQ(m.sound().volume(), static_cast<float>(c.volume)) << c.stored;
    }
    // The file still says "loud" from the last case, so this model begins at 0.7.
    AppModel& m = make();
    struct Assigned {
        double value;
        double volume;
    };
    for (const Assigned a :
         {Assigned{std::nan(""), 0.7}, Assigned{2, 1}, Assigned{-1, 0}, Assigned{0.4, 0.4}}) {
        m.setVolume(a.value);
        EXPECT_EQ(m.volume(), a.volume) << a.value;
        EXPECT_EQ(m.sound().volume(), static_cast<float>(a.volume)) << a.value;
        // What is stored is the corrected value, not the one assigned: after setVolume(2) the file
        // holds 1.
        EXPECT_EQ(stored("volume").toDouble(), a.volume) << a.value;
    }
}

TEST_F(AppModelSettings, everySettingIsWrittenOnAssignmentAndReadBackAtTheNextStart) {
    writePacks();
    AppModel& m = run();
    int volumeSignals = 0;
    QObject::connect(&m, &AppModel::volumeChanged, [&] { ++volumeSignals; });
    m.setSoundsOn(false);
    m.setQuietDuringCalls(false);
    m.setAdvanced(true);
    m.setVolume(0.3);
    m.setVolume(0.3); // the same value still notifies and writes
    m.setOutputKind(OutputKind::speakers);
    // Values unlike one another in the number fields would show up a mix-up of two of them on the
    // way through the file.
    const StageSpec stage{Placement::close, 0.9, 0.2, Room::wood, false};
    m.setStage(stage);
    m.setTweaks(SimpleTweaks{0.2, -0.1, SwitchType::clicky});
    EXPECT_EQ(volumeSignals, 2);
    // soundsOn is stored under the key "hearMyself". Reading it through stored() also puts the
    // pending writes on disk, so the model made next finds the complete file.
    EXPECT_EQ(stored("hearMyself").toBool(), false);
    EXPECT_EQ(stored("outputKind").toString(), "speakers");

    AppModel& again = make();
    EXPECT_FALSE(again.soundsOn());
    EXPECT_FALSE(again.quietDuringCalls());
    EXPECT_TRUE(again.advanced());
    EXPECT_EQ(again.volume(), 0.3);
    EXPECT_EQ(again.outputKind(), OutputKind::speakers);
    EXPECT_EQ(again.stage(), stage);
    EXPECT_EQ(again.tweaks(), (SimpleTweaks{0.2, -0.1, SwitchType::clicky}));
}

TEST_F(AppModelSettings, theTweaksOfEachBoardAreStoredUnderItsId) {
    writePacks();
    // Only "soft" has tweaks in the file, while the current board is "deep". Assigning must add an
    // entry for one and leave the other alone.
    writeSettings("tweaks=\"{\\\"soft\\\":{\\\"deeper\\\":0.4,\\\"crisper\\\":0}}\"\n");
    AppModel& m = run();
    SimpleTweaks t;
    t.feel = SwitchType::clicky;
    m.setTweaks(t);
    auto json = nlohmann::json::parse(stored("tweaks").toByteArray().toStdString());
    // The entry is compared whole, so numbers at zero must be written too; reading needs them, as
    // an entry without "crisper" does not read.
    EXPECT_EQ(json["deep"], (nlohmann::json{{"deeper", 0}, {"crisper", 0}, {"feel", "clicky"}}));
    EXPECT_EQ(json["soft"]["deeper"], 0.4);
    // A feel that is not set is left out of the entry, which a reader tells apart from an unknown
    // name.
    t.feel.reset();
    m.setTweaks(t);
    json = nlohmann::json::parse(stored("tweaks").toByteArray().toStdString());
    EXPECT_FALSE(json["deep"].contains("feel"));
    // The second write must still carry the entry of the board that is not current.
    EXPECT_EQ(json["soft"]["deeper"], 0.4);
}

TEST_F(AppModelSettings, theHotKeyIsAltSuperKAndTogglesAndStoresTheSounds) {
    writePacks();
    AppModel& m = run();
    ASSERT_TRUE(hotKeys->registered);
    EXPECT_EQ(*hotKeys->registered, (HotKeyChord{40, true, true, false, false}));
    EXPECT_TRUE(m.hotKeyRegistered());
    // The hot key has to take the same path as setSoundsOn(): the state changes, the reason for
    // silence is given and the new value is stored.
    hotKeys->press();
    EXPECT_FALSE(m.soundsOn());
    EXPECT_EQ(m.silence(), Silence::off);
    EXPECT_EQ(stored("hearMyself").toBool(), false);
    hotKeys->press();
    EXPECT_TRUE(m.soundsOn());
    EXPECT_EQ(stored("hearMyself").toBool(), true);
}

TEST_F(AppModelSettings, startUpHooksRunInTheirPlaces) {
    struct Hooks final : StartupHooks {
        std::vector<std::string> calls;
        void installStrayKeyGuard(AppModel& m) override {
            calls.push_back(m.tapState() == TapState::needsPermission ? "guard" : "late guard");
        }
        void selfTest(AppModel&) override { calls.push_back("self-test"); }
        void snapshotIfAsked(AppModel& m) override {
            calls.push_back(m.tapState() == TapState::listening ? "snapshot" : "early snapshot");
        }
    };
    writePacks();
    Hooks plain;
    make().start(&plain, false);
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"guard", "snapshot"}));
    Hooks asked;
    make().start(&asked, true);
    EXPECT_EQ(asked.calls, (std::vector<std::string>{"guard", "self-test", "snapshot"}));
}

} // namespace
} // namespace tessul
