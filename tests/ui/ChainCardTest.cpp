// The processing chain card of the Sounds page: the value texts, the equaliser's
// whole decibels, the presets, the board's resonances and the steppers' ends.
#include "ui/studio/sounds/ChainCard.h"
#include "SoundsPageFixture.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Stepper.h"
#include "ui/studio/sounds/AdvancedButton.h"
#include "ui/studio/sounds/BodyEditor.h"
#include "ui/studio/sounds/ChainSlider.h"
#include "ui/studio/sounds/ResonanceRow.h"
#include "ui/studio/sounds/ToneEditor.h"

#include "core/Parts.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tessul {
namespace {

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

class ChainCardTest : public test::SoundsPageTest {
protected:
    // Goes the way a user does, through the button on the page, so each test starts with the card
    // on screen and listening to the model.
    ChainCard& openChain() {
        SoundsView& view = open();
        click(view.advancedButton());
        EXPECT_NE(view.chainCard(), nullptr);
        return *view.chainCard();
    }

    // Changes the chain through the model and not through the card, so a test can see whether an
    // open card follows a change made elsewhere. The stroke edited here is the press, which is
    // where the tests read the result back.
    void setChain(const std::function<void(ChainParams&)>& change) {
        model->editStroke([&](StrokeSpec& s) { change(s.chain); });
    }
};

TEST_F(ChainCardTest, ValueTextsFollowTheStoredChain) {
    ChainCard& card = openChain();
    const std::pair<const char*, const char*> neutral[] = {
        {"Cut rumble below", "30 Hz"},
        {"Cut highs above", "off"},
        {"Attack", "+0.0 dB"},
        {"Sustain", "+0.0 dB"},
        {"Amount", "0 %"},
        {"Starts after", "12 ms"},
        {"How much the board rings", "0 %"},
        {"Warmth", "0 %"},
    };
    for (const auto& [title, text] : neutral) {
        ASSERT_NE(card.slider(title), nullptr) << title;
        EXPECT_EQ(card.slider(title)->valueText(), text) << title;
    }

    struct Case {
        std::function<void(ChainParams&)> set;
        const char* title;
        const char* text;
    };
    // Both sides of each rounding rule. Hertz, percent and milliseconds are cut, not rounded: 29.9
    // gives 29 Hz and 0.999 gives 99 %. Kilohertz and decibels go to one decimal: 19499 Hz reads
    // 19.5 kHz, and -1.25, an exact tie, goes to the even digit, -1.2. From 19500 Hz the high cut
    // counts as off.
    const Case cases[] = {
        {[](ChainParams& c) { c.lowPassHz = 19499; }, "Cut highs above", "19.5 kHz"},
        {[](ChainParams& c) { c.lowPassHz = 19500; }, "Cut highs above", "off"},
        {[](ChainParams& c) { c.lowPassHz = 2000; }, "Cut highs above", "2.0 kHz"},
        {[](ChainParams& c) { c.highPassHz = 29.9; }, "Cut rumble below", "29 Hz"},
        {[](ChainParams& c) { c.damping = 0.999; }, "Amount", "99 %"},
        {[](ChainParams& c) { c.attackDb = -1.25; }, "Attack", "-1.2 dB"},
        {[](ChainParams& c) { c.dampingStartMs = 39.9; }, "Starts after", "39 ms"},
    };
    for (const Case& c : cases) {
        // The cases pile up on one chain, since nothing is reset between them. That works because
        // each one sets the very field its slider shows.
        setChain(c.set);
        EXPECT_EQ(card.slider(c.title)->valueText(), c.text) << c.title;
    }

    setChain([](ChainParams& c) {
        // The unit changes at exactly 1000 Hz. Just below it the fraction is dropped, so 999.9
        // must read 999 Hz and never 1000 Hz.
        c.bodyModes = {DSP::Mode(999.9, 40, -2), DSP::Mode(1000, 40, -2), DSP::Mode(3600, 40, -9)};
    });
    const auto& rows = card.bodyEditor()->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->frequencyText()->text(), "999 Hz");
    EXPECT_EQ(rows[1]->frequencyText()->text(), "1.0 kHz");
    EXPECT_EQ(rows[2]->frequencyText()->text(), "3.6 kHz");
    EXPECT_EQ(rows[0]->decayStepper()->text(), "rings 40 ms");
}

TEST_F(ChainCardTest, ABandStoresWholeDecibelsAndPlaysWhenTheDragEnds) {
    ChainCard& card = openChain();
    Slider* clack = card.toneEditor()->bandSlider(Equalizer::Band::clack);
    // Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Rounding -0.4 gives a
    // negative zero, which would print as "-0 dB"; adding 0.0 turns it into a plain zero, and the
    // text has to read "+0 dB".
    const std::pair<double, const char*> drags[] = {
        {2.5, "+3 dB"}, {-2.5, "-3 dB"}, {0.49, "+0 dB"}, {-0.4, "+0 dB"}, {11.6, "+12 dB"}};
    for (const auto& [to, text] : drags) {
        // The slider's signal is emitted directly, which stands for one move within a drag. The
        // gain is stored at every move, but the sound is held back until released() arrives.
        emit clack->edited(to);
        EXPECT_EQ(auditions(), 0u) << "nothing while the band moves";
        EXPECT_EQ(card.toneEditor()->bandText(Equalizer::Band::clack)->text(), text) << to;
        EXPECT_FLOAT_EQ(sound().press.chain.eq[Equalizer::Band::clack], std::round(to) + 0.0);
    }
    emit clack->edited(2.5);
    EXPECT_FLOAT_EQ(sound().press.chain.eq[Equalizer::Band::clack], 3.0f);
    emit clack->released();
    EXPECT_TRUE(heardEditorWave());
}

TEST_F(ChainCardTest, APresetSetsItsFiveGainsAndPlaysAndFlatClearsThemQuietly) {
    ChainCard& card = openChain();
    QAction* muffled = nullptr;
    // The presets are found by their full menu text, name and description together, so rewording
    // an entry makes the search come back empty and the test stop at the null check.
    for (QAction* item : card.toneEditor()->presetsMenu()->actions()) {
        if (item->text() == "Muffled · Like typing in the next room") {
            muffled = item;
        }
    }
    ASSERT_NE(muffled, nullptr);
    EXPECT_EQ(card.toneEditor()->presetsMenu()->actions().size(), 8);
    muffled->trigger();
    const Equalizer eq = sound().press.chain.eq;
    const std::pair<Equalizer::Band, float> gains[] = {{Equalizer::Band::bass, 2},
                                                       {Equalizer::Band::body, 3},
                                                       {Equalizer::Band::clack, -4},
                                                       {Equalizer::Band::click, -9},
                                                       {Equalizer::Band::air, -12}};
    for (const auto& [band, db] : gains) {
        EXPECT_FLOAT_EQ(eq[band], db);
    }
    EXPECT_EQ(card.toneEditor()->bandText(Equalizer::Band::air)->text(), "-12 dB");
    EXPECT_TRUE(heardEditorWave());

    // Flat goes through its own button and not the menu. It stores the new gains as a preset does,
    // but without an audition.
    click(card.toneEditor()->flatButton());
    EXPECT_EQ(sound().press.chain.eq, Equalizer::flat());
    EXPECT_EQ(auditions(), 0u);
}

TEST_F(ChainCardTest, TheBoardsResonancesComeFromItsCaseAndPlateAndStepWithinTheirRange) {
    // The materials are set before the card opens, because the resonances offered are worked out
    // from the board's build.
    model->edit([](Board& b) {
        b.build.caseMaterial = CaseMaterial::plastic;
        b.build.plate = Plate::aluminium;
    });
    ChainCard& card = openChain();
    click(card.chip(ChainModule::body));
    BodyEditor* body = card.bodyEditor();
    ASSERT_TRUE(body->boardResonancesButton()->isVisible());
    click(body->boardResonancesButton());

    // The expected modes come from the same function the product uses, fed with a build in which
    // only the case and the plate are set. The frequencies further down are written out, so a
    // change in that function is noticed too.
    BuildParts build;
    build.caseMaterial = CaseMaterial::plastic;
    build.plate = Plate::aluminium;
    EXPECT_EQ(sound().press.chain.bodyModes, Parts::modes(build));
    EXPECT_DOUBLE_EQ(sound().press.chain.bodyMix, 0.3);
    EXPECT_TRUE(heardEditorWave());
    ASSERT_EQ(body->rows().size(), 4u);
    std::vector<QString> shown;
    for (ResonanceRow* row : body->rows()) {
        shown.push_back(row->frequencyText()->text());
    }
    EXPECT_EQ(shown, (std::vector<QString>{"480 Hz", "1.1 kHz", "1.4 kHz", "3.6 kHz"}));
    // The button is offered only while the chain has no resonances. It goes away once they are
    // filled in and comes back when the last row is removed.
    EXPECT_FALSE(body->boardResonancesButton()->isVisible());
    EXPECT_EQ(card.slider("How much the board rings")->valueText(), "30 %");

    // 40 ms: seven steps down reach 5 ms, and there it stops.
    for (int i = 0; i < 9; ++i) {
        // The row is looked up again for each click, so the loop does not rely on a row widget
        // outliving the change it causes. The two clicks after the seventh meet the lower end and
        // must change nothing.
        click(body->rows()[0]->decayStepper()->downButton());
    }
    EXPECT_DOUBLE_EQ(sound().press.chain.bodyModes[0].decayMs, 5);
    EXPECT_FALSE(body->rows()[0]->decayStepper()->downButton()->isEnabled());
    // 297 lies off the grid of five: one step up would give 302, so it is held at 300, and the
    // second click must leave it there.
    setChain([](ChainParams& c) { c.bodyModes[1].decayMs = 297; });
    click(body->rows()[1]->decayStepper()->upButton());
    click(body->rows()[1]->decayStepper()->upButton());
    EXPECT_DOUBLE_EQ(sound().press.chain.bodyModes[1].decayMs, 300);
    EXPECT_EQ(body->rows()[1]->decayStepper()->text(), "rings 300 ms");
    EXPECT_EQ(auditions(), 0u) << "steps play nothing";

    // Rows are taken from the end until none is left. The loop ends only because each click really
    // removes a row and rows() reflects that at once.
    while (!body->rows().empty()) {
        click(body->rows().back()->removeButton());
    }
    EXPECT_TRUE(sound().press.chain.bodyModes.empty());
    EXPECT_TRUE(body->boardResonancesButton()->isVisible());
    EXPECT_EQ(auditions(), 0u);

    click(card.chip(ChainModule::variation));
    Stepper* variations = card.variationsStepper();
    // Each end is tried from one step inside and from the end itself: 15 goes up to 16 and 16
    // stays, 5 goes down to 4 and 4 stays. The start value is set through the model, so the
    // stepper must also pick up changes it did not make.
    for (const auto& [start, button, expected] :
         {std::tuple{15.0, 'u', 16.0}, std::tuple{16.0, 'u', 16.0}, std::tuple{5.0, 'd', 4.0},
          std::tuple{4.0, 'd', 4.0}}) {
        model->editSound(
            [v = start](SoundSpec& s) { s.variations = static_cast<std::int64_t>(v); });
        click(button == 'u' ? variations->upButton() : variations->downButton());
        EXPECT_EQ(sound().variations, static_cast<std::int64_t>(expected)) << start << button;
    }
    EXPECT_EQ(variations->text(), "4 variations per velocity");
}

} // namespace
} // namespace tessul
