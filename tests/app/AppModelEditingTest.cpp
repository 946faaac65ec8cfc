// Board editing, undo and board management in the application model.
#include "ModelFixture.h"

#include "core/Limits.h"

#include <functional>

namespace tessul {
namespace {

class AppModelEditing : public test::ModelTest {
protected:
    // The packs go to disk before run(), since the tests expect the built-in board "deep" to be
    // current once it returns.
    void SetUp() override {
        writePacks();
        run();
    }

    // An edit that moves one slider of the board.
    void drag(double depth) {
        // On a built-in board the first such edit switches to a user copy, so board().id changes
        // along with the depth.
        model->edit([depth](Board& b) { b.character.depth = depth; });
    }

    // Flushes pending writes first, so the list shows what the edits so far have left on disk. It
    // is sorted because directory order is unspecified and the callers compare whole lists.
    std::vector<std::string> boardFiles() const {
        model->flushFiles();
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(AppFolders::folder("Boards"))) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Undoes every step; how many there were.
    int undoAll() {
        int n = 0;
        // Leaves the model on the oldest state it still holds, which the caller can then inspect.
        while (model->canUndo()) {
            model->undo();
            ++n;
        }
        return n;
    }
};

TEST_F(AppModelEditing, editsCloserThanSixTenthsOfASecondShareOneUndoStep) {
    struct Step {
        double gap; // seconds after the previous edit
        double depth;
    };
    // Exactly 0.6 s joins the step before; a nanosecond more starts a new one.
    const Step steps[] = {{5, 0.1}, {0.6, 0.2}, {0.6, 0.3}, {0.600000001, 0.4}, {0.1, 0.5}};
    // The gap counts from the previous edit, not from the start of the step: 0.1, 0.2 and 0.3 form
    // one step although they span 1.2 s, and 0.4 and 0.5 form the second. Hence the first undo
    // lands on 0.3 and the next on the untouched board.
    for (const Step& s : steps) {
        advance(s.gap);
        drag(s.depth);
    }
    EXPECT_EQ(model->board().character.depth, 0.5);
    model->undo();
    EXPECT_EQ(model->board().character.depth, 0.3);
    model->undo();
    EXPECT_EQ(model->board().id, "deep") << "back to the built-in board before the first edit";
    EXPECT_EQ(model->board().character.depth, 0);
    EXPECT_FALSE(model->canUndo());
}

TEST_F(AppModelEditing, theSixtyFirstStepDropsTheOldest) {
    for (int i = 1; i <= 61; ++i) {
        // One second is past the 0.6 s window, so each drag gets a step of its own.
        advance(1);
        drag(i / 100.0);
    }
    // The 61 drags start from the built-in board, but 60 steps are kept. Undoing them all walks
    // back from 0.61 to 0.01, the state after the first drag, and the step that led back to "deep"
    // is no longer there.
    EXPECT_EQ(undoAll(), 60);
    EXPECT_EQ(model->board().character.depth, 0.01) << "the built-in board's own step is gone";
    EXPECT_FALSE(model->board().builtIn);
}

TEST_F(AppModelEditing, anEditThatChangesNothingLeavesNoStepAndWritesNothing) {
    drag(0.2);
    // Lets the render caused by the first drag finish, so that renderPending() below can speak for
    // the later edits alone.
    waitForBank();
    const auto files = boardFiles();
    const Board before = model->board();
    // Connected after the first drag, so the count covers just the two edits that change nothing.
    int boardSignals = 0;
    QObject::connect(model.get(), &AppModel::boardChanged, [&] { ++boardSignals; });
    advance(5);
    drag(0.2); // the slider released where it already was
    // The callback does write a field, but the resulting board equals the old one, and that is
    // what decides.
    model->edit([](Board& b) { b.build.plate = b.build.plate; });
    EXPECT_EQ(boardSignals, 0);
    EXPECT_FALSE(model->renderPending());
    EXPECT_EQ(boardFiles(), files);
    model->undo();
    EXPECT_EQ(model->board().id, "deep") << "one step only";
    EXPECT_FALSE(model->canUndo());
}

TEST_F(AppModelEditing, anEditBeyondWhatABoardFileMayHoldIsRefused) {
    // Each of these would be saved, and the saved file could never be read again.
    const std::function<void(Board&)> tooMuch[] = {
        [](Board& b) { b.sounds.resize(Limits::soundsPerBoard + 1, b.sounds[0]); },
        [](Board& b) {
            b.sounds[0].press.layers.resize(Limits::layersPerStroke + 1,
                                            b.sounds[0].press.layers[0]);
        },
        [](Board& b) {
            b.sounds[0].release = b.sounds[0].press;
            b.sounds[0].release->chain.bodyModes.resize(Limits::bodyModesPerChain + 1);
        },
        [](Board& b) { b.sounds[0].variations = Limits::variationsPerSound + 1; },
        [](Board& b) { b.name = std::string(Limits::textBytes + 1, 'n'); },
        [](Board& b) {
            for (std::size_t k = 0; k <= Limits::keysPerBoard; ++k) {
                b.keys[std::to_string(k)] = Assignment{};
            }
        },
        // Five sounds at 16 variations with releases render 472 strokes; a sixth is
        // more than a bank may hold.
        [](Board& b) {
            for (SoundSpec& s : b.sounds) {
                s.variations = 16;
                s.release = s.press;
            }
            b.sounds.push_back(b.sounds[0]);
            b.sounds.back().id = "sixth";
        },
    };
    const Board before = model->board();
    for (const auto& change : tooMuch) {
        advance(1);
        model->setLastError(std::nullopt);
        model->edit(change);
        EXPECT_EQ(model->board(), before);
        EXPECT_EQ(model->lastError(),
                  "The board can't take that: it would be larger than a board may be.");
    }
    EXPECT_FALSE(model->canUndo());
    EXPECT_TRUE(boardFiles().empty());
    // Up to the bound is a board like any other.
    model->edit([](Board& b) {
        b.sounds[0].press.layers.resize(Limits::layersPerStroke, b.sounds[0].press.layers[0]);
    });
    EXPECT_EQ(model->board().sounds[0].press.layers.size(), Limits::layersPerStroke);
    model->edit([](Board& b) {
        for (SoundSpec& s : b.sounds) {
            s.variations = 16;
            s.release = s.press;
        }
    });
    EXPECT_EQ(model->board().sounds.back().variations, 16);
}

TEST_F(AppModelEditing, aSoundTheBoardCannotTakeIsNeitherOpenedNorGivenToKeys) {
    // Five sounds at 16 variations with releases leave no room for a sixth.
    model->edit([](Board& b) {
        for (SoundSpec& s : b.sounds) {
            s.variations = 16;
            s.release = s.press;
        }
    });
    const Board full = model->board();
    const std::string open = full.sounds[1].id;
    model->setEditingSoundID(open);
    model->setSelection(KeySelection::all());
    int boardSignals = 0;
    QObject::connect(model.get(), &AppModel::boardChanged, [&] { ++boardSignals; });
    const std::function<void()> adds[] = {
        [&] { model->addSound("Mine", {full.sounds[0].press.layers[0].samples[0]}); },
        [&] { model->duplicateSound(); },
        [&] { model->duplicateSoundFromSelection(); },
    };
    for (const auto& add : adds) {
        advance(1);
        boardSignals = 0;
        model->setLastError(std::nullopt);
        add();
        EXPECT_EQ(model->board(), full) << "no key is given a sound the board lacks";
        EXPECT_EQ(model->editingSoundID(), open);
        EXPECT_TRUE(model->lastError().has_value());
        EXPECT_EQ(boardSignals, 1) << "published again, so a view puts back what it showed";
    }
}

TEST_F(AppModelEditing, theFirstEditOfAFactoryBoardMakesOneUserCopyThatKeepsItsTweaks) {
    model->setTweaks(SimpleTweaks{0.3, -0.2, SwitchType::tactile});
    drag(0.1);
    advance(5);
    drag(0.2); // a second edit edits the copy
    // Held by value, to be compared later with what a second model reads back from disk.
    const Board copy = model->board();
    EXPECT_TRUE(copy.id.starts_with("mine-"));
    // "mine-" takes five characters, which leaves eight for the rest of the id: 5 + 8 = 13.
    EXPECT_EQ(copy.id.size(), 13u);
    EXPECT_EQ(copy.name, "Deep (mine)");
    EXPECT_FALSE(copy.builtIn);
    EXPECT_EQ(boardFiles(), std::vector<std::string>{copy.id + ".json"});
    EXPECT_EQ(std::count_if(model->boards().begin(), model->boards().end(),
                            [](const Board& b) { return !b.builtIn; }),
              1);
    EXPECT_EQ(model->boards().front().id, copy.id) << "user boards come first";

    // A quit now, before any change of the tweaks: the copy opens with them.
    AppModel& again = make();
    // Compares the whole board, so a field lost on its way through the file would fail here.
    EXPECT_EQ(again.board(), copy);
    EXPECT_EQ(again.tweaks(), (SimpleTweaks{0.3, -0.2, SwitchType::tactile}));
}

TEST_F(AppModelEditing, undoingTheFirstEditReturnsToTheFactoryBoardAndKeepsTheCopy) {
    drag(0.1);
    const std::string copy = model->board().id;
    // The one step covers both the slider and the switch to the copy. Undo goes back to the
    // factory board but does not delete the copy's file.
    model->undo();
    EXPECT_EQ(model->board().id, "deep");
    EXPECT_TRUE(model->board().builtIn);
    EXPECT_EQ(boardFiles(), std::vector<std::string>{copy + ".json"});
    EXPECT_EQ(make().board().id, "deep") << "\"board\" names the factory board again";
}

TEST_F(AppModelEditing, undoLeavesTheEditorOnASoundTheBoardHas) {
    model->addSound("Mine", {"deep/regular-01"});
    ASSERT_EQ(model->editingSoundID(), model->board().sounds.back().id);
    ASSERT_EQ(model->studioTab(), StudioTab::sounds);
    // The sound being edited disappears with this undo, so its id would name nothing. The editor
    // has to fall back to a sound the board still has and show that sound's wave.
    model->undo();
    EXPECT_EQ(model->editingSoundID(), "keys");
    EXPECT_FALSE(model->editorWave().empty());
}

TEST_F(AppModelEditing, renamingTrimsSpacesAndTabsAndIgnoresBlankNames) {
    // Makes a user copy first, so the renames act on that and not on the factory board.
    drag(0.1);
    model->renameBoard(" \tMy board\t  ");
    EXPECT_EQ(model->board().name, "My board");
    // Nothing is left after trimming, so the call is ignored and the earlier name stays.
    model->renameBoard(" \t ");
    EXPECT_EQ(model->board().name, "My board");
    model->renameBoard("Two\nlines\n");
    EXPECT_EQ(model->board().name, "Two\nlines\n") << "line breaks are not trimmed";
}

TEST_F(AppModelEditing, selectingABoardResetsWhatBelongsToTheOldOne) {
    drag(0.1);
    model->setComparing(true);
    model->setEditingSoundID("space");
    model->selectBoard("soft");
    EXPECT_EQ(model->board().id, "soft");
    // The history does not carry over, so an undo here cannot bring back the board that was left.
    EXPECT_FALSE(model->canUndo());
    EXPECT_FALSE(model->comparing());
    ASSERT_TRUE(model->reference());
    // The reference for comparing is now the newly selected board.
    EXPECT_EQ(model->reference()->id, "soft");
    EXPECT_EQ(model->editingSoundID(), "space") << "soft has a sound of that id too";
    EXPECT_EQ(make().board().id, "soft");

    // Connected after the real selection, so the count covers just the two calls that must be
    // ignored.
    int tweaksSignals = 0;
    QObject::connect(model.get(), &AppModel::tweaksChanged, [&] { ++tweaksSignals; });
    model->selectBoard("soft");
    model->selectBoard("none");
    EXPECT_EQ(tweaksSignals, 0) << "the current board and unknown ids do nothing";
}

TEST_F(AppModelEditing, comparingPlaysTheBoardAsItWasSelected) {
    // -60 dB scales the amplitude by 0.001, so the board as selected should play about 1000 times
    // louder than the edited one. The last check asks for more than 100 times, which leaves a
    // factor of ten to spare.
    model->edit([](Board& b) { b.groups[KeyGroup::alphas].gainDb = -60; });
    waitForBank();
    press(0);
    auto voices = started();
    ASSERT_EQ(voices.size(), 1u);
    const float edited = voices[0].gainLeft;
    model->setComparing(true);
    waitForBank();
    press(0);
    voices = started();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_GT(voices[0].gainLeft, edited * 100);
}

TEST_F(AppModelEditing, newBoardCopiesTheCurrentBoardWithoutItsTweaks) {
    model->setTweaks(SimpleTweaks{0.5, 0, std::nullopt});
    model->newBoard();
    EXPECT_EQ(model->board().name, "New board");
    EXPECT_TRUE(model->board().id.starts_with("mine-"));
    EXPECT_FALSE(model->board().builtIn);
    // The current board is the new one by now, so "deep" has to be looked up in the list.
    const Board deep = *std::find_if(model->boards().begin(), model->boards().end(),
                                     [](const Board& b) { return b.id == "deep"; });
    EXPECT_EQ(model->board().sounds, deep.sounds);
    // The sounds match those of "deep" while the tweaks are back at their defaults, so the 0.5 set
    // above has not been worked into the copied sounds.
    EXPECT_EQ(model->tweaks(), SimpleTweaks());
}

TEST_F(AppModelEditing, deletingTheCurrentBoardMakesAnotherCurrentForGood) {
    drag(0.1); // a user copy of deep, now current
    const std::string copy = model->board().id;
    model->setComparing(true);
    model->deleteBoard("deep"); // built in: nothing
    model->deleteBoard(copy);
    EXPECT_EQ(model->board().id, "deep") << "the first built-in board";
    // The history goes with the board, so undo cannot bring a deleted one back.
    EXPECT_FALSE(model->canUndo());
    EXPECT_TRUE(model->comparing()) << "deleting leaves the comparison as it was";
    EXPECT_TRUE(boardFiles().empty());
    drag(0.2); // edits a new copy; the deleted file does not come back
    EXPECT_NE(model->board().id, copy);
    EXPECT_FALSE(std::filesystem::exists(AppFolders::folder("Boards") / (copy + ".json")));
}

TEST_F(AppModelEditing, withoutFactoryBoardsDeletingTheCurrentOneFallsToTheNextOrTheEmptyBoard) {
    // Leaves an empty packs folder, so the model started by run() below finds no factory boards.
    std::filesystem::remove_all(home.packs());
    std::filesystem::create_directories(home.packs());
    // Still the model from SetUp with its packs loaded; the next one will have no factory board to
    // copy.
    Board a = model->board();
    a.builtIn = false;
    a.id = "mine-aaaa";
    a.name = "A";
    Board b = a;
    b.id = "mine-bbbb";
    b.name = "B";
    writeUserBoard(a);
    writeUserBoard(b);
    writeSettings("board=mine-aaaa\n");
    run();
    ASSERT_EQ(model->boards().size(), 2u);
    model->deleteBoard("mine-aaaa");
    EXPECT_EQ(model->board().id, "mine-bbbb");
    EXPECT_EQ(make().board().id, "mine-bbbb") << "and it is what opens next";
    // make() above replaced the model without starting it, so it is started here before the test
    // goes on.
    model->start();
    model->deleteBoard("mine-bbbb");
    EXPECT_EQ(model->board().id, "empty");
    EXPECT_EQ(model->editingSoundID(), "");
    // With the last board gone there is nothing to go back to, and undo must leave the empty board
    // in place.
    model->undo();
    EXPECT_EQ(model->board().id, "empty");
    EXPECT_TRUE(boardFiles().empty());
}

} // namespace
} // namespace tessul
