// The Studio's key selection and the sound and assignment operations of the
// application model, on a copy of the factory board "deep" (sounds keys, mods,
// space, enter, back).
#include "ModelFixture.h"

namespace tessul {
namespace {

// Edits a board through the model and reads the outcome from board(), the one state that
// selection, assignments and sounds have in common. A selection is a rule and not a fixed list of
// keys, so selectedKeys() changes when an edit changes which sound a key plays. A key's own entry
// goes before that of its group, and a field left unset there falls through to the group. SetUp()
// starts the model on the factory board, so that the ids, groups and gains expected below are
// those of "deep".
class AppModelSounds : public test::ModelTest {
protected:
    void SetUp() override {
        writePacks();
        run();
    }

    std::vector<std::string> soundIds() const {
        std::vector<std::string> out;
        for (const SoundSpec& s : model->board().sounds) {
            out.push_back(s.id);
        }
        return out;
    }
};

TEST_F(AppModelSounds, theSelectionCoversItsKeysInLayoutOrder) {
    // 9999 is no key of the layout and drops out. The other two come back in layout order, not in
    // that of the request.
    model->setSelection(KeySelection::keys({0, 12, 9999}));
    EXPECT_EQ(model->selectedKeys(), (std::vector<std::int64_t>{12, 0})) << "Q's row first";
    model->setSelection(KeySelection::stabilisers());
    EXPECT_EQ(model->selectedKeys().size(), 5u) << "no keypad enter on the MacBook layout";
    model->setSelection(KeySelection::group(KeyGroup::space));
    EXPECT_EQ(model->selectedKeys(), std::vector<std::int64_t>{49});
    model->setSelection(KeySelection::sound("mods"));
    const auto mods = model->selectedKeys();
    // usage() counts the keys that play a sound, so it must agree with the selection made by that
    // sound.
    EXPECT_EQ(static_cast<std::int64_t>(mods.size()), model->usage("mods"));
    for (const std::int64_t code : mods) {
        EXPECT_EQ(keyGroupOf(code), KeyGroup::modifiers) << code;
    }
    EXPECT_EQ(model->selectedSounds().size(), 1u);
    model->setSelection(KeySelection::all());
    const auto all = model->selectedKeys();
    EXPECT_EQ(model->selectedSounds().size(), 5u);
    // Each key of the layout plays one sound, so the usages of the five sounds add up to the
    // number of keys.
    std::int64_t used = 0;
    for (const std::string& id : soundIds()) {
        used += model->usage(id);
    }
    EXPECT_EQ(used, static_cast<std::int64_t>(all.size()));
}

TEST_F(AppModelSounds, theShownAssignmentIsTheGroupsOrTheFirstKeysOwn) {
    model->setSelection(KeySelection::group(KeyGroup::modifiers));
    EXPECT_EQ(model->currentAssignment(), (Assignment{.sound = "mods", .gainDb = -2}));
    // Key 58 is one of the modifiers. It plays "mods" at -2 dB through its group but has no entry
    // of its own, so an empty assignment is shown.
    model->setSelection(KeySelection::keys({58}));
    EXPECT_EQ(model->currentAssignment(), Assignment()) << "the group's settings do not show";
    // The new entry holds the pitch alone; sound and gain are not copied into it from the group.
    model->assign([](Assignment& a) { a.pitch = 2; });
    EXPECT_EQ(model->currentAssignment(), Assignment{.pitch = 2});
    model->setSelection(KeySelection::keys({}));
    EXPECT_EQ(model->currentAssignment(), Assignment());
}

TEST_F(AppModelSounds, assigningAndResettingWriteTheEntriesOfTheSelection) {
    model->setSelection(KeySelection::all());
    // With the whole board selected, the change is written as one entry for each key and not into
    // the groups.
    model->assign([](Assignment& a) { a.gainDb = -4; });
    const auto all = model->selectedKeys();
    for (const std::int64_t code : all) {
        EXPECT_EQ(model->board().keys.at(std::to_string(code)).gainDb, -4) << code;
    }
    model->resetSelection();
    EXPECT_TRUE(model->board().keys.empty());

    model->setSelection(KeySelection::group(KeyGroup::modifiers));
    model->assign([](Assignment& a) {
        a.pan = 0.5;
        a.release = ReleaseMode::on;
    });
    // Gives a key of the selected group an entry of its own, which resetting the group has to
    // clear too.
    model->assignSound("space", 58);
    model->assignSound("enter", 500); // not on the layout: its entry stays
    model->resetSelection();
    // A reset group keeps its sound but loses its settings, including the -2 dB that the factory
    // board gave it.
    EXPECT_EQ(model->board().groups.at(KeyGroup::modifiers), Assignment{.sound = "mods"});
    EXPECT_FALSE(model->board().keys.contains("58"));
    EXPECT_EQ(model->board().keys.at("500").sound, "enter");
}

TEST_F(AppModelSounds, newSoundsTakeThePaletteInTurnAndOpenInTheEditor) {
    // The expected colours in the order of adding. The board begins with five sounds, so these go
    // to the sixth to the ninth.
    const char* colours[] = {"#FF375F", "#5E5CE6", "#64D2FF", "#0A84FF"};
    for (const char* colour : colours) {
        model->addSound("Mine", {"deep/regular-01", "deep/regular-02"});
        const SoundSpec& s = model->board().sounds.back();
        EXPECT_EQ(s.colorHex, colour) << "sound " << model->board().sounds.size();
        EXPECT_TRUE(s.id.starts_with("sound-"));
        // The prefix "sound-" takes six characters and leaves six for the part that tells ids
        // apart.
        EXPECT_EQ(s.id.size(), 12u);
        EXPECT_EQ(s.id, QString::fromStdString(s.id).toLower().toStdString());
        EXPECT_EQ(model->editingSoundID(), s.id);
    }
    const SoundSpec& s = model->board().sounds.back();
    EXPECT_EQ(s.press.layers.size(), 1u);
    EXPECT_EQ(s.press.layers[0].samples,
              (std::vector<std::string>{"deep/regular-01", "deep/regular-02"}));
    EXPECT_FALSE(s.release);
    // The parts start out equal to those the sound was recorded with, so nothing has been swapped
    // yet.
    EXPECT_EQ(s.switchParts, s.recordedAs);
    EXPECT_EQ(s.variations, 12);
    EXPECT_FALSE(model->editorWave().empty());
}

TEST_F(AppModelSounds, aDuplicateFromTheSelectionTakesItsKeysAndGoesInOneUndo) {
    const Board before = model->board();
    // The selection names the old sound. Once its key has moved to the copy, the same selection
    // covers no key.
    model->setSelection(KeySelection::sound("space"));
    model->duplicateSoundFromSelection();
    // Refers into the board's list of sounds, so it must not be read after the undo below takes
    // that sound away.
    const SoundSpec& copy = model->board().sounds.back();
    EXPECT_EQ(copy.name, "Space bar variant");
    EXPECT_EQ(copy.colorHex, "#FF375F");
    EXPECT_EQ(model->board().resolve(49)->sound.id, copy.id);
    EXPECT_TRUE(model->selectedKeys().empty()) << "no key plays the old sound now";
    EXPECT_EQ(model->studioTab(), StudioTab::sounds);
    EXPECT_EQ(model->editingSoundID(), copy.id);
    // Adding the sound and moving its key count as a single step, so one undo restores the whole
    // board.
    model->undo();
    EXPECT_EQ(model->board(), before);
}

TEST_F(AppModelSounds, deletingASoundHandsItsKeysBackAndKeepsTheirSettings) {
    // Key 0 gets the sound before its settings and key 1 after them. Both must come through the
    // deletion in the same way.
    model->assignSound("space", 0);
    model->setSelection(KeySelection::keys({0, 1}));
    model->assign([](Assignment& a) {
        a.gainDb = 3;
        a.pan = -0.25;
    });
    model->assignSound("space", 1);
    model->setEditingSoundID("space");
    model->deleteSound("space");
    EXPECT_EQ(soundIds(), (std::vector<std::string>{"keys", "mods", "enter", "back"}));
    // The group must name a sound, so it is handed to the first one left.
    EXPECT_EQ(model->board().groups.at(KeyGroup::space).sound, "keys");
    for (const char* key : {"0", "1"}) {
        // In a key's own entry the sound is cleared instead of replaced, so the key follows its
        // group again while gain and pan stay.
        EXPECT_EQ(model->board().keys.at(key), (Assignment{.gainDb = 3, .pan = -0.25})) << key;
    }
    EXPECT_EQ(model->editingSoundID(), "keys");
    // An id that is not on the board changes nothing.
    model->deleteSound("gone");
    EXPECT_EQ(soundIds().size(), 4u);
}

TEST_F(AppModelSounds, theLastSoundIdIsNeverDeletedEvenWhenTwoSoundsShareIt) {
    Board b = model->board();
    b.id = "mine-twins";
    b.builtIn = false;
    // The first two sounds, "keys" and "mods", remain, and the next line gives both the id "keys".
    b.sounds.resize(2);
    b.sounds[1].id = b.sounds[0].id; // a board file may hold this
    writeUserBoard(b);
    writeSettings("board=mine-twins\n");
    run();
    // There are two sounds but only one id. Deletion goes by id and would take both, leaving the
    // board empty, so it is refused.
    model->deleteSound("keys");
    EXPECT_EQ(model->board().sounds.size(), 2u);
    model->addSound("Other", {"deep/regular-01"});
    const std::string other = model->board().sounds.back().id;
    // Now that another id exists the deletion goes ahead and removes both twins at once.
    model->deleteSound("keys");
    EXPECT_EQ(soundIds(), std::vector<std::string>{other});
}

TEST_F(AppModelSounds, editingTheMissingReleaseOfASoundMakesIt) {
    model->setEditingSoundID("keys");
    model->setEditingRelease(true);
    model->editStroke([](StrokeSpec&) {}); // changes nothing in the stroke itself
    const auto made = model->board().sound("keys");
    ASSERT_TRUE(made->release);
    EXPECT_TRUE(made->release->layers.empty());
    // A release made by editing begins without layers and with a neutral chain, so it has nothing
    // of its own to play.
    EXPECT_EQ(made->release->chain, ChainParams::neutral());
    // Making the release is a change of the board in itself, even though the edit did nothing.
    EXPECT_TRUE(model->canUndo());

    model->editStroke([](StrokeSpec& s) { s.alignAttacks = false; });
    // setEditingRelease() decides which stroke editStroke() changes; the press is checked further
    // down to have kept its own alignment.
    EXPECT_FALSE(model->board().sound("keys")->release->alignAttacks);
    model->setEditingRelease(false);
    model->editSound([](SoundSpec& s) { s.name = "Renamed"; });
    EXPECT_EQ(model->board().sound("keys")->name, "Renamed");
    EXPECT_TRUE(model->board().sound("keys")->press.alignAttacks);

    // This copies the sound open in the editor, adds " copy" to its name and opens the result;
    // duplicating from the selection adds " variant".
    model->duplicateSound();
    EXPECT_EQ(model->board().sounds.back().name, "Renamed copy");
    EXPECT_EQ(model->editingSoundID(), model->board().sounds.back().id);
}

} // namespace
} // namespace tessul
