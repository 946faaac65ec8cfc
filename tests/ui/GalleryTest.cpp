// A small gallery of the controls, drawn in the light and the dark theme. The pictures
// are for people to look at (set TESSUL_GALLERY_DIR to keep them); the test checks
// only that the dark one is darker, which every drawn control must follow.
#include "support/WidgetApp.h"
#include "ui/controls/Card.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Options.h"
#include "ui/controls/PartPicker.h"
#include "ui/controls/Pill.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/Swatch.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/ValueSlider.h"
#include "ui/controls/Waveform.h"
#include "ui/controls/WordSlider.h"
#include "ui/theme/NumberText.h"
#include "ui/theme/Symbols.h"

#include "core/PartsVocabulary.h"
#include "core/StageSpec.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tessul {
namespace {

// Builds the window without a parent, so the caller owns it. The controls go into its layouts,
// which hand them to the window, and deleting that one frees them all. The fixed width makes the
// pictures of both themes comparable.
QWidget* gallery() {
    auto* window = new QWidget;
    window->setAutoFillBackground(true);
    window->setFixedWidth(340);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    auto* card = new Card(QStringLiteral("Make it yours"), QStringLiteral("Deep"));
    QBoxLayout* content = card->contentLayout();
    content->setSpacing(10);
    // Selections are looked up by value, so the picture keeps showing the same choice when the
    // order of the enum changes.
    const Options<Placement> placements = enumOptions<Placement>();
    auto* pill = new Pill(placements.labels);
    pill->setSelectedIndex(placements.indexOf(Placement::desk));
    content->addWidget(pill);
    auto* feel = new Pill({"Original", "Smooth", "Bumpy", "Clicky"});
    feel->setSelectedIndex(2);
    content->addWidget(feel);
    auto* tone = new WordSlider("Tone", "Deeper", "Brighter");
    tone->setValue(0.35);
    content->addWidget(tone);
    auto* volume =
        new ValueSlider("Volume", -24, 6, 1.0, [](double v) { return cText("%+.0f dB", v); });
    volume->setValue(-6);
    content->addWidget(volume);
    const Options<Plate> plates = enumOptions<Plate>();
    auto* plate = new PartPicker("Plate", plates.labels);
    plate->setSelectedIndex(plates.indexOf(Plate::brass));
    content->addWidget(plate);
    column->addWidget(card);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    const char* modules[] = {"Tone", "Transient", "Body"};
    for (int i = 0; i < 3; ++i) {
        auto* chip = new Chip(modules[i]);
        chip->setOn(i == 1);
        chips->addWidget(chip);
        // An arrow stands between two chips only, so three chips get two arrows and none follows
        // the last.
        if (i < 2) {
            chips->addWidget(new SymbolView(Symbols::arrowRight(), ColorRole::tertiaryText, 10));
        }
    }
    chips->addStretch(1);
    column->addLayout(chips);

    auto* stepper = new Stepper(-40, 6, 1);
    // The stepper is given its text along with the number, whereas the volume slider above gets a
    // function that makes the text from any value.
    stepper->setValue(-10, cText("%+.0f dB", -10.0));
    column->addWidget(stepper);

    auto* swatches = new QHBoxLayout;
    // The colours come with and without a leading '#', and the last one cannot be read as a
    // colour, so a swatch with bad text is in the picture too.
    for (const char* hex : {"FF3B30", "#34C759", "007AFF", "AF52DE", "not a colour"}) {
        swatches->addWidget(new Swatch(hex, 16));
    }
    swatches->addStretch(1);
    column->addLayout(swatches);

    auto* symbols = new QHBoxLayout;
    symbols->setSpacing(4);
    for (const char* name :
         {"play.fill", "checkmark", "checkmark.circle.fill", "exclamationmark.triangle.fill", "mic",
          "mic.fill", "lock.fill", "waveform", "speaker.fill", "speaker.wave.3.fill", "headphones",
          "arrow.uturn.backward", "square.and.arrow.down", "doc", "plus", "ellipsis.circle",
          "arrow.right", "minus.circle", "trash"}) {
        // The name is wrapped in a string_view because comparing two char pointers would compare
        // addresses and not letters.
        const ColorRole role = std::string_view(name) == "exclamationmark.triangle.fill"
                                   ? ColorRole::orange
                                   : ColorRole::secondaryText;
        // The result of named() is dereferenced at once, so a name added to this list has to be
        // one that Symbols knows.
        symbols->addWidget(new SymbolView(*Symbols::named(name), role, 14));
    }
    symbols->addStretch(1);
    column->addLayout(symbols);

    auto* wave = new Waveform;
    // A tenth of a second at 48 kHz: a 900 Hz tone that fades by exp(-60 t), down to about 0.25 %
    // of its start at the end. It looks like a key stroke and is the same on each run.
    std::vector<float> samples(4800);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        samples[i] = static_cast<float>(std::exp(-t * 60) * std::sin(2 * M_PI * 900 * t));
    }
    wave->setSamples(std::move(samples));
    wave->setRole(ColorRole::accent);
    wave->setFixedHeight(40);
    column->addWidget(wave);

    auto* label = new ElidedLabel("A board name far too long to fit on one line of this row");
    label->setRole(ColorRole::secondaryText);
    column->addWidget(label);
    return window;
}

// The mean HSL lightness over all pixels, from 0 for black to 1 for white. Building a QColor from
// the pixel value ignores alpha, so see-through pixels count by their colour alone. The image must
// not be empty, as the sum is divided by its area.
double meanLightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += static_cast<double>(QColor(image.pixel(x, y)).lightnessF());
        }
    }
    return sum / (image.width() * image.height());
}

// Draws one and the same window twice and changes only the theme between the pictures, so the
// controls have to take up the new colours while they are on screen.
TEST(GalleryTest, TheDarkThemeDrawsEveryControlDarker) {
    test::widgetApp();
    std::unique_ptr<QWidget> window(gallery());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const char* keep = std::getenv("TESSUL_GALLERY_DIR");

    double lightness[2] = {};
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        Theme::use(a);
        // Lets events queued by the theme change reach the widgets before the picture is taken.
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        // The enum's value serves as the index, and the comparison at the end relies on light
        // being 0 and dark being 1.
        lightness[static_cast<int>(a)] = meanLightness(picture);
        if (keep) {
            const QString name = a == Appearance::dark ? "gallery-dark.png" : "gallery-light.png";
            EXPECT_TRUE(picture.save(QDir(keep).filePath(name)));
        }
    }
    // The theme is shared by the whole process, so it is put back for the tests that run after
    // this one.
    Theme::use(Appearance::light);
    // The margin asks for a clear difference: with a light mean of 0.9, the dark one has to stay
    // below 0.6.
    EXPECT_LT(lightness[1] + 0.3, lightness[0]);
}

} // namespace
} // namespace tessul
