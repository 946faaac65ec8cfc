// The layers card of the Sounds page: the add menu and what its items add, rows kept
// by layer id, the flags, the steppers at and beyond their ends, and recordings the
// library does not hold.
#include "ui/studio/sounds/LayersCard.h"
#include "SoundsPageFixture.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/Waveform.h"
#include "ui/studio/sounds/LayerRow.h"
#include "ui/studio/sounds/LayerToggle.h"

#include "core/BoardFile.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tessul {
namespace {

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The menu as it is when it opens: "[section]" for a section header, else the item.
std::vector<std::string> opened(QMenu* menu) {
    // Emitting the signal by hand lets the card bring the menu up to date without popping it up,
    // so the list read below is the one a user would get at this moment.
    emit menu->aboutToShow();
    std::vector<std::string> out;
    for (QAction* a : menu->actions()) {
        // A Qt menu section is a separator action that carries a text, which is why separators
        // have a title here.
        out.push_back(a->isSeparator() ? "[" + a->text().toStdString() + "]"
                                       : a->text().toStdString());
    }
    return out;
}

// Headers are skipped, so a section with the same text is never returned. If nothing matches, a
// failure is recorded and the result is null.
QAction* item(QMenu* menu, const QString& text) {
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->text() == text && !a->isSeparator()) {
            return a;
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

// Samples of a board file that only this test knows.
class FileSamples final : public SampleSource {
public:
    // The id is ignored: whichever recording the encoder asks for, it gets the same burst.
    std::shared_ptr<const std::vector<float>> samples(const std::string&) const override {
        return std::make_shared<const std::vector<float>>(test::burst(0.5f));
    }
};

using LayersCardTest = test::SoundsPageTest;

TEST_F(LayersCardTest, TheAddMenuListsPartsWholeKeyboardsAndYoursOnceThereAreAny) {
    LayersCard* card = open().layersCard();
    EXPECT_EQ(opened(card->addMenu()),
              (std::vector<std::string>{"[Parts]", "Click (from Clicky)", "[Whole keyboards]",
                                        "Deep (all 2 presses)", "Soft (all 2 presses)",
                                        "Clicky (all 1 presses)"}));

    // A board file brings a recording of its own.
    Board shared = model->board();
    shared.id = "shared";
    shared.name = "Shared";
    shared.sounds.front().press.layers = {LayerSpec(LayerPart::bottomOut, {"user/desk"})};
    const auto file = home.dataHome() / "shared.tessul";
    std::ofstream(file) << BoardFile::encode(shared, {"user/desk"}, FileSamples());
    model->importBoard(file);
    ASSERT_TRUE(test::pumpUntil([&] { return !model->importing(); }));
    ASSERT_EQ(model->library().userSamples().size(), 1u);

    const std::vector<std::string> menu = opened(card->addMenu());
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_EQ(menu[6], "[Yours]");
    EXPECT_EQ(menu[7], model->library().userSamples().front().name);
}

TEST_F(LayersCardTest, AnItemAddsOneLayerAtTheEndAndPlaysIt) {
    // Offset 2, gain -6 and pitch 1 differ from what a new layer gets (0, -3, 0), so values copied
    // from the existing layer would show.
    setPressLayers({LayerSpec(LayerPart::bottomOut, {"soft/regular-01"}, 2, -6, 1)});
    LayersCard* card = open().layersCard();
    LayerRow* kept = card->rows().front();

    item(card->addMenu(), "Deep (all 2 presses)")->trigger();
    ASSERT_EQ(sound().press.layers.size(), 2u);
    LayerSpec expected(LayerPart::bottomOut, {"deep/regular-01", "deep/regular-02"}, 0, -3, 0);
    // The id is given when the layer is added and can't be known beforehand. It is copied over so
    // that all other fields can be compared at once; the next check shows that it is not the first
    // layer's id.
    expected.id = sound().press.layers[1].id;
    EXPECT_EQ(sound().press.layers[1], expected);
    EXPECT_NE(expected.id, sound().press.layers[0].id);
    EXPECT_TRUE(heardEditorWave()) << "once, after the layer is stored";
    ASSERT_EQ(card->rows().size(), 2u);
    EXPECT_EQ(card->rows()[0], kept);
    // The first recording is named and the others are counted: two recordings read as "+ 1 more".
    EXPECT_EQ(card->rows()[1]->source()->text(), "Deep · regular-01 + 1 more");

    item(card->addMenu(), "Click (from Clicky)")->trigger();
    const LayerSpec click = sound().press.layers.back();
    EXPECT_EQ(click.part, LayerPart::click);
    EXPECT_EQ(click.samples, std::vector<std::string>{"part/click"});
    EXPECT_DOUBLE_EQ(click.gainDb, -10);
    EXPECT_TRUE(heardEditorWave());
    EXPECT_EQ(card->rows().back()->partMenu()->currentText(), "Click");

    // Sixteen layers are as many as a stroke may hold.
    EXPECT_TRUE(card->addButton()->isEnabled());
    advance(1);
    // Three layers exist by now; resize fills the other thirteen places with copies of the first.
    // The button was still enabled at three.
    model->editStroke([](StrokeSpec& s) { s.layers.resize(16, s.layers.front()); });
    EXPECT_FALSE(card->addButton()->isEnabled());
}

TEST_F(LayersCardTest, RowsFollowTheirLayerByIdAndEditOnlyIt) {
    setPressLayers({LayerSpec(LayerPart::bottomOut, {"deep/regular-01"}),
                    LayerSpec(LayerPart::bottomOut, {"deep/regular-02"}),
                    LayerSpec(LayerPart::spring, {"soft/regular-01"})});
    LayersCard* card = open().layersCard();
    // These pointers are used through the whole test, which works only because edits keep the row
    // objects.
    const std::vector<LayerRow*> rows = card->rows();
    ASSERT_EQ(rows.size(), 3u);

    click(rows[1]->muteToggle());
    const std::vector<LayerSpec> muted = sound().press.layers;
    EXPECT_FALSE(muted[0].muted);
    EXPECT_TRUE(muted[1].muted);
    EXPECT_FALSE(muted[2].muted);
    EXPECT_EQ(card->rows(), rows) << "the same row objects";
    EXPECT_TRUE(rows[1]->muteToggle()->isOn());
    EXPECT_NE(rows[1]->graphicsEffect(), nullptr) << "drawn at half opacity";
    EXPECT_EQ(rows[0]->graphicsEffect(), nullptr);
    click(rows[1]->muteToggle());
    EXPECT_FALSE(sound().press.layers[1].muted);
    EXPECT_EQ(rows[1]->graphicsEffect(), nullptr);

    click(rows[2]->soloToggle());
    click(rows[0]->invertToggle());
    EXPECT_TRUE(sound().press.layers[2].solo);
    EXPECT_TRUE(sound().press.layers[0].invert);
    // Entry 3 of the part menu is the click. The layer was a spring, so the change is visible.
    emit rows[2]->partMenu()->activated(3);
    EXPECT_EQ(sound().press.layers[2].part, LayerPart::click);

    click(rows[0]->deleteButton());
    ASSERT_EQ(sound().press.layers.size(), 2u);
    // Deleting the first layer moves the others up by one, yet they keep their rows. From here on
    // rows[0] must not be used.
    EXPECT_EQ(card->rows(), (std::vector<LayerRow*>{rows[1], rows[2]}));
    // Alignment belongs to the whole stroke, not to a layer.
    click(card->alignToggle());
    EXPECT_FALSE(sound().press.alignAttacks);
    EXPECT_EQ(auditions(), 0u) << "none of these plays";
}

TEST_F(LayersCardTest, SteppersShowStoredValuesOutsideTheirRangeAndNeverPushThemFurther) {
    // Offset 41.25 and gain -43 lie outside the steppers' ranges; pitch 0.3 lies inside, but
    // between two steps of 0.5.
    LayerSpec odd(LayerPart::bottomOut, {"deep/regular-01"}, 41.25, -43, 0.3);
    setPressLayers({odd});
    LayerRow* row = open().layersCard()->rows().front();
    EXPECT_EQ(row->gainStepper()->text(), "-43 dB");
    EXPECT_EQ(row->offsetStepper()->text(), "+41.2 ms");
    EXPECT_EQ(row->pitchStepper()->text(), "+0.3 st");

    const Board before = model->board();
    click(row->gainStepper()->downButton());
    click(row->offsetStepper()->upButton());
    // Down from -43 and up from 41.25 would lead further out, so neither click may touch the
    // board.
    EXPECT_EQ(model->board(), before) << "a step away from the range writes nothing";

    click(row->gainStepper()->upButton());
    click(row->offsetStepper()->downButton());
    click(row->pitchStepper()->upButton());
    const LayerSpec stepped = sound().press.layers.front();
    EXPECT_DOUBLE_EQ(stepped.gainDb, -42);
    // The step starts from the stored 41.25, not from the 41.2 on display: 41.25 - 0.5 = 40.75.
    // The gain likewise goes from -43 to -42, and the pitch from 0.3 to 0.8.
    EXPECT_DOUBLE_EQ(stepped.offsetMs, 40.75);
    EXPECT_DOUBLE_EQ(stepped.pitch, 0.8) << "off the grid stays off it";
    EXPECT_EQ(row->gainStepper()->text(), "-42 dB");
}

TEST_F(LayersCardTest, AnUnknownRecordingReadsMissingAndDrawsNothing) {
    setPressLayers({LayerSpec(LayerPart::bottomOut, {"gone/regular-09", "deep/regular-01"}),
                    LayerSpec(LayerPart::bottomOut, {}),
                    LayerSpec(LayerPart::bottomOut, {"deep/regular-02"})});
    const std::vector<LayerRow*> rows = open().layersCard()->rows();
    ASSERT_EQ(rows.size(), 3u);
    // The first recording decides the text. The second one is in the library, but it only adds to
    // the count.
    EXPECT_EQ(rows[0]->source()->text(), "Missing recording + 1 more");
    EXPECT_EQ(rows[1]->source()->text(), "Missing recording");
    EXPECT_EQ(rows[2]->source()->text(), "Deep · regular-02");
    // The waveform does not fall back to the second recording either.
    EXPECT_TRUE(rows[0]->waveform()->samples().empty());
    EXPECT_TRUE(rows[1]->waveform()->samples().empty());
    EXPECT_EQ(rows[2]->waveform()->samples(), *model->library().samples("deep/regular-02"));
}

} // namespace
} // namespace tessul
