// The Sounds page on the real model: the header, the stroke selector and the release
// switch, the wave card and the page's own Advanced.
#include "SoundsPageFixture.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Waveform.h"
#include "ui/studio/sounds/AdvancedButton.h"
#include "ui/studio/sounds/ChainCard.h"
#include "ui/studio/sounds/LayersCard.h"
#include "ui/studio/sounds/MiniSwitch.h"
#include "ui/studio/sounds/PillButton.h"
#include "ui/studio/sounds/SoundHeader.h"
#include "ui/studio/sounds/StrokeSelector.h"
#include "ui/studio/sounds/WaveCard.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tessul {
namespace {

using SoundsViewTest = test::SoundsPageTest;

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

TEST_F(SoundsViewTest, TheReleaseSwitchMakesTopOutsFromThePressAndTakesThemAway) {
    // The two layers differ in gain and inversion, so the copies made below can be told apart and
    // checked for what they keep.
    LayerSpec loud(LayerPart::bottomOut, {"deep/regular-01"}, 1.5, -3, 0);
    LayerSpec quiet(LayerPart::bottomOut, {"deep/regular-02"}, 0, -10, 0);
    quiet.invert = true;
    setPressLayers({loud, quiet});
    // Without a release the switch starts off, which makes the first click a switch-on.
    model->editSound([](SoundSpec& s) { s.release.reset(); });
    SoundsView& view = open();
    StrokeSelector* selector = view.strokeSelector();
    ASSERT_FALSE(selector->releaseSwitch()->isChecked());

    click(selector->releaseSwitch());
    // A copy of the sound, so it keeps this state when the release is removed later.
    const SoundSpec on = sound();
    ASSERT_TRUE(on.release.has_value());
    ASSERT_EQ(on.release->layers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // A top-out is the press layer with a new part, 8 dB less gain and 3 more pitch. Comparing
        // whole layers shows that the rest, such as the inversion, is carried over.
        LayerSpec expected = on.press.layers[i];
        expected.part = LayerPart::topOut;
        expected.gainDb -= 8;
        expected.pitch += 3;
        EXPECT_EQ(on.release->layers[i], expected) << i;
    }
    // Worked out from the gains set above: -3 - 8 = -11 and -10 - 8 = -18.
    EXPECT_DOUBLE_EQ(on.release->layers[0].gainDb, -11);
    EXPECT_DOUBLE_EQ(on.release->layers[1].gainDb, -18);
    EXPECT_TRUE(on.release->alignAttacks);
    // The release starts from a neutral chain with damping alone changed, not from a copy of the
    // press's chain.
    ChainParams damped = ChainParams::neutral();
    damped.damping = 0.5;
    EXPECT_EQ(on.release->chain, damped);
    EXPECT_TRUE(model->editingRelease());
    EXPECT_TRUE(selector->releasePill()->isOn());
    EXPECT_FALSE(selector->pressPill()->isOn());
    EXPECT_TRUE(selector->releaseSwitch()->isChecked());
    EXPECT_FALSE(model->editorWave().empty()) << "the release's own render";
    EXPECT_EQ(auditions(), 0u);

    click(view.advancedButton()); // the chain card too goes with the release
    ASSERT_TRUE(view.chainCard()->isVisible());
    click(selector->releaseSwitch());
    EXPECT_FALSE(sound().release.has_value());
    EXPECT_TRUE(model->editingRelease()) << "Release stays chosen";
    EXPECT_TRUE(selector->releasePill()->isOn());
    EXPECT_FALSE(selector->releaseSwitch()->isChecked());
    EXPECT_EQ(view.waveCard()->strokeText()->text(), "Release");
    // With Release chosen but absent, the hint takes the place of the waveform and there is
    // nothing to edit, so the cards go too.
    EXPECT_TRUE(view.waveCard()->hint()->isVisible());
    EXPECT_FALSE(view.waveCard()->waveform()->isVisible());
    EXPECT_FALSE(view.layersCard()->isVisible());
    EXPECT_FALSE(view.chainCard()->isVisible());
    EXPECT_TRUE(model->editorWave().empty());

    click(selector->pressPill());
    EXPECT_FALSE(model->editingRelease());
    // Both cards come back without another click on Advanced, which stayed open while they were
    // hidden.
    EXPECT_TRUE(view.layersCard()->isVisible());
    EXPECT_TRUE(view.chainCard()->isVisible());
    EXPECT_EQ(auditions(), 0u) << "neither pill nor switch plays";
}

TEST_F(SoundsViewTest, PlayAndSpaceAuditionTheEditedStrokeAndTheNameFieldKeepsItsSpaces) {
    SoundsView& view = open();
    click(view.header()->playButton());
    // heardEditorWave() also empties the list of started voices, so each check sees just the sound
    // made since the one before.
    EXPECT_TRUE(heardEditorWave());
    // A copy, because the model's wave changes once the release is being edited.
    const std::vector<float> pressWave = model->editorWave();

    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(heardEditorWave());

    click(view.strokeSelector()->releaseSwitch());
    ASSERT_TRUE(model->editingRelease());
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(heardEditorWave());
    EXPECT_NE(model->editorWave(), pressWave) << "the release is heard";

    QLineEdit* name = view.header()->nameField();
    const std::string before = sound().name;
    click(name);
    ASSERT_TRUE(name->hasFocus());
    // A name such as Deep would become D eep. The name must hold at least one character, or
    // substr(1) throws.
    name->setCursorPosition(1);
    QTest::keyClick(name, Qt::Key_Space);
    EXPECT_EQ(sound().name, before.substr(0, 1) + " " + before.substr(1));
    // The space must end in the field and not also reach the page, which would play.
    EXPECT_EQ(auditions(), 0u);
}

TEST_F(SoundsViewTest, DuplicateOpensTheCopyAndDeleteNeedsASecondSound) {
    SoundsView& view = open();
    const SoundSpec first = sound();
    SoundHeader* header = view.header();
    EXPECT_EQ(header->nameField()->text(), QString::fromStdString(first.name));
    EXPECT_EQ(header->usageLine()->text(), QString("Used by %1 keys").arg(model->usage(first.id)));

    header->duplicateAction()->trigger();
    // The copy is opened at once, and no key uses it yet.
    EXPECT_NE(model->editingSoundID(), first.id);
    EXPECT_EQ(header->nameField()->text(), QString::fromStdString(first.name + " copy"));
    EXPECT_EQ(header->usageLine()->text(), "Used by 0 keys");

    const std::size_t count = model->board().sounds.size();
    ASSERT_TRUE(header->deleteAction()->isEnabled());
    header->deleteAction()->trigger();
    EXPECT_EQ(model->board().sounds.size(), count - 1);
    // Deleting the open sound falls back to the first one on the board.
    EXPECT_EQ(model->editingSoundID(), model->board().sounds.front().id);
    EXPECT_EQ(header->nameField()->text(),
              QString::fromStdString(model->board().sounds.front().name));

    advance(1);
    // Keeps the first sound, the one now open; the last sound of a board cannot be deleted.
    model->edit([](Board& b) { b.sounds.resize(1); });
    EXPECT_FALSE(header->deleteAction()->isEnabled());
    header->deleteAction()->trigger();
    EXPECT_EQ(model->board().sounds.size(), 1u);
}

TEST_F(SoundsViewTest, RenamingFollowsEachKeystrokeKeepsTheCursorAndIsOneUndoStep) {
    SoundsView& view = open();
    const std::string before = sound().name;
    QLineEdit* name = view.header()->nameField();
    click(name);
    name->setCursorPosition(2);
    std::vector<std::string> seen;
    // One entry per board change, so three keys must give exactly three. With the name Deep these
    // are Dexep, Dexyep and Dexyzep.
    QObject::connect(model.get(), &AppModel::boardChanged, name,
                     [&] { seen.push_back(sound().name); });
    QTest::keyClicks(name, "xyz");
    const std::string renamed = before.substr(0, 2) + "xyz" + before.substr(2);
    EXPECT_EQ(seen,
              (std::vector<std::string>{before.substr(0, 2) + "x" + before.substr(2),
                                        before.substr(0, 2) + "xy" + before.substr(2), renamed}));
    EXPECT_EQ(name->text(), QString::fromStdString(renamed));
    // Two, plus three typed characters. Refilling a line edit with setText() would throw the
    // cursor to the end, at 7 for Deep.
    EXPECT_EQ(name->cursorPosition(), 5);

    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(name->hasFocus()) << "done: typing plays keys again";
    // One undo takes back all three keys, and the field follows the model.
    model->undo();
    EXPECT_EQ(sound().name, before);
    EXPECT_EQ(name->text(), QString::fromStdString(before));
}

TEST_F(SoundsViewTest, WithoutASoundThePageSaysSoAndOffersNothing) {
    SoundsView& view = open();
    ASSERT_TRUE(view.showsSound());
    // An unknown id and an empty board are two ways to have no sound, and the page treats them
    // alike. The empty board comes second, as front() needs a sound to return to.
    model->setEditingSoundID("no-such-sound");
    EXPECT_FALSE(view.showsSound());
    EXPECT_TRUE(view.emptyText()->isVisible());
    EXPECT_EQ(view.emptyText()->text(), "This board has no sounds.");
    EXPECT_FALSE(view.header()->isVisible());

    model->setEditingSoundID(model->board().sounds.front().id);
    EXPECT_TRUE(view.showsSound());
    model->edit([](Board& b) { b.sounds.clear(); });
    EXPECT_FALSE(view.showsSound());
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(auditions(), 0u) << "no Play without a sound";
}

TEST_F(SoundsViewTest, AdvancedShowsTheChainCardUntilThePageIsMadeAgain) {
    model->editSound([](SoundSpec& s) { s.variations = 7; });
    SoundsView& view = open();
    EXPECT_EQ(view.waveCard()->variationsText()->text(), "medium press · 7 variations");
    EXPECT_EQ(view.advancedButton()->detail(), "Tone, transient, body, damping, drive");
    // Null until Advanced is first opened; after that the card is hidden, not removed.
    EXPECT_EQ(view.chainCard(), nullptr);

    click(view.advancedButton());
    EXPECT_EQ(view.advancedButton()->detail(), "Hide");
    ASSERT_NE(view.chainCard(), nullptr);
    EXPECT_TRUE(view.chainCard()->isVisible());
    EXPECT_TRUE(view.chainCard()->chip(ChainModule::tone)->isOn());
    click(view.chainCard()->chip(ChainModule::body));
    EXPECT_EQ(view.module(), ChainModule::body);
    EXPECT_TRUE(view.chainCard()->editor(ChainModule::body)->isVisible());
    EXPECT_FALSE(view.chainCard()->editor(ChainModule::tone)->isVisible());

    click(view.advancedButton());
    EXPECT_FALSE(view.chainCard()->isVisible());
    click(view.advancedButton());
    EXPECT_EQ(view.module(), ChainModule::body) << "the page keeps its module while it lives";

    // open() replaces the page and destroys the old one, so view must not be used from here on.
    // Advanced and the chosen module belong to the page, not the model, and start over.
    SoundsView& again = open();
    EXPECT_FALSE(again.advanced());
    EXPECT_EQ(again.module(), ChainModule::tone);
    click(again.advancedButton());
    EXPECT_TRUE(again.chainCard()->chip(ChainModule::tone)->isOn());
}

TEST_F(SoundsViewTest, TheLeftColumnKeepsItsPlaceWhenItStartsOrStopsScrolling) {
    SoundsView& view = open();
    QScrollArea* left = view.leftColumn();
    QScrollBar* bar = left->verticalScrollBar();
    ASSERT_EQ(bar->maximum(), 0) << "the column should fit without Advanced";
    const int width = left->viewport()->width();
    const QRect wave = view.waveCard()->geometry();

    click(view.advancedButton()); // the chain card makes the column scroll
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(left->viewport()->width(), width);
    EXPECT_EQ(view.waveCard()->geometry(), wave);

    click(view.advancedButton());
    QCoreApplication::processEvents();
    ASSERT_EQ(bar->maximum(), 0);
    EXPECT_EQ(left->viewport()->width(), width);
    EXPECT_EQ(view.waveCard()->geometry(), wave);
}

} // namespace
} // namespace tessul
