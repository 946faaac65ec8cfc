// The switch and character cards of the Sounds page: each part choice is an edit of
// the sound and plays it, the way back to the recorded parts is one quiet edit, and a
// character drag writes the sound's own character and plays once, at its end.
#include "ui/studio/sounds/SwitchCard.h"
#include "SoundsPageFixture.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/PartPicker.h"
#include "ui/controls/WordSlider.h"
#include "ui/studio/sounds/CharacterCard.h"

namespace tessul {
namespace {

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Finds the entry by its text and emits the menu's activated signal, as a user's choice would,
// without opening the popup. An unknown label gives index -1 and fails here, but that ends only
// this helper, not the calling test.
void pick(PartPicker* picker, const QString& label) {
    const int index = picker->menu()->findText(label);
    ASSERT_GE(index, 0) << label.toStdString();
    emit picker->menu()->activated(index);
}

using SwitchCardTest = test::SoundsPageTest;

// Goes from Light to Thick and back, then switches the films on, checking the mark, the back
// button and the sound along the way.
TEST_F(SwitchCardTest, APartChoiceMarksTheSwitchChangedAndPlays) {
    SwitchCard* card = open().switchCard();
    const SwitchParts recorded = sound().recordedAs;
    ASSERT_EQ(sound().switchParts, recorded);
    // Thick below is a real change, and Light a real return, only because the recording starts at
    // Light.
    ASSERT_EQ(recorded.lube, Lube::light);
    EXPECT_EQ(card->mark(), "as recorded");
    EXPECT_FALSE(card->backButton()->isVisible());
    EXPECT_EQ(card->lubePicker()->menu()->currentText(), "Light");

    pick(card->lubePicker(), "Thick");
    EXPECT_EQ(sound().switchParts.lube, Lube::thick);
    // The recorded parts are what the mark compares against, so an edit must leave them alone.
    EXPECT_EQ(sound().recordedAs, recorded);
    EXPECT_EQ(card->mark(), "changed");
    EXPECT_TRUE(card->backButton()->isVisible());
    EXPECT_TRUE(heardEditorWave());

    // Two edits have been made by now, yet the mark is "as recorded" again: it depends on the
    // parts being equal, not on whether anything was edited. This choice still plays.
    pick(card->lubePicker(), "Light");
    EXPECT_EQ(card->mark(), "as recorded");
    EXPECT_FALSE(card->backButton()->isVisible());
    EXPECT_TRUE(heardEditorWave());

    click(card->filmsToggle());
    EXPECT_TRUE(sound().switchParts.films);
    EXPECT_EQ(card->mark(), "changed");
    EXPECT_TRUE(heardEditorWave());
}

TEST_F(SwitchCardTest, BackToAsRecordedRestoresEveryChangeInOneQuietStep) {
    SwitchCard* card = open().switchCard();
    const SwitchParts recorded = sound().recordedAs;
    pick(card->typePicker(), "Clicky");
    advance(1);
    pick(card->housingPicker(), "POM");
    advance(1);
    // Called only for its effect: it takes the auditions of the two picks, so that the count after
    // the back button starts from none.
    auditions();
    const SwitchParts changed = sound().switchParts;
    ASSERT_EQ(changed.type, SwitchType::clicky);
    ASSERT_EQ(changed.housing, Housing::pom);

    click(card->backButton());
    EXPECT_EQ(sound().switchParts, recorded);
    EXPECT_EQ(card->mark(), "as recorded");
    EXPECT_EQ(auditions(), 0u);
    // A single undo must bring back both Clicky and POM. If the button restored each part as its
    // own edit, one undo would return only one of them and the comparison would fail.
    model->undo();
    EXPECT_EQ(sound().switchParts, changed) << "one undo step";
}

TEST_F(SwitchCardTest, ASnapDragWritesTheSoundsCharacterAndPlaysOnceAtTheEnd) {
    CharacterCard* card = open().characterCard();
    const Character board = model->board().character;
    Slider* snap = card->snapSlider()->slider();
    std::vector<double> stored;
    // Records the sound's snap at each boardChanged, so that the values written during the drag
    // can be checked afterwards, not just the last one.
    QObject::connect(model.get(), &AppModel::boardChanged, snap,
                     [&] { stored.push_back(sound().character.snap); });

    const QPoint middle(snap->width() / 2, snap->height() / 2);
    QTest::mousePress(snap, Qt::LeftButton, {}, middle);
    // Steps of 4 pixels from the middle to three quarters: on a slider 200 wide, a press at 100,
    // moves from 104 to 148 and the release at 150.
    for (int x = middle.x() + 4; x <= snap->width() * 3 / 4; x += 4) {
        QTest::mouseMove(snap, QPoint(x, middle.y()));
    }
    EXPECT_EQ(auditions(), 0u) << "nothing while the slider moves";
    QTest::mouseRelease(snap, Qt::LeftButton, {}, QPoint(snap->width() * 3 / 4, middle.y()));

    ASSERT_GT(stored.size(), 5u);
    // The drag only goes right, so a smaller value after a larger one would mean that the snap
    // jumped back on the way. Equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end()));
    EXPECT_GT(sound().character.snap, 0.3);
    EXPECT_DOUBLE_EQ(sound().character.depth, 0);
    EXPECT_EQ(model->board().character, board) << "the board's own character stays";
    EXPECT_TRUE(heardEditorWave());
}

} // namespace
} // namespace tessul
