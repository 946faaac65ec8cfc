/*
 * Builds the equaliser and cut-filter controls of a stroke's processing chain. User choices go to
 * the model through editStroke, while sync carries the other direction: it writes a given chain
 * into the sliders and fills in the gain texts. Choosing a preset or letting go of a band slider
 * also plays a preview; dragging a band and "Flat" only edit. The band widgets sit in two parallel
 * arrays, filled by position in the constructor and read by enum value afterwards.
 */
#include "ui/studio/sounds/ToneEditor.h"

#include "app/AppModel.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/Slider.h"
#include "ui/studio/sounds/ChainSlider.h"
#include "ui/studio/sounds/ChainTexts.h"
#include "ui/studio/sounds/SoundPreview.h"
#include "ui/theme/NumberText.h"

#include "core/EQPreset.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tessul {

namespace {

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

ToneEditor::ToneEditor(AppModel& model, QWidget* parent)
    : QWidget(parent), presets_(new QPushButton(QStringLiteral("Tone presets"), this)),
      presetsMenu_(new QMenu(presets_)),
      flat_(new LinkButton(QStringLiteral("Flat"), TextStyle::callout, this)),
      rumble_(new ChainSlider(model, QStringLiteral("Cut rumble below"), 20, 400,
                              &ChainParams::highPassHz, &ChainTexts::hertz, this)),
      highs_(new ChainSlider(model, QStringLiteral("Cut highs above"), 2000, 20000,
                             &ChainParams::lowPassHz, &ChainTexts::cutHighs, this)) {
    presets_->setFocusPolicy(Qt::NoFocus);
    presets_->setFixedWidth(140);
    presets_->setMenu(presetsMenu_);
    for (const EQPreset& preset : EQPreset::all()) {
        QAction* item =
            presetsMenu_->addAction(QString::fromStdString(preset.name) + QStringLiteral(" · ") +
                                    QString::fromStdString(preset.summary));
        // The preset's equaliser is copied into the handler, which runs long after the loop
        // variable is gone. The model is held by reference, so it must outlive these connections.
        connect(item, &QAction::triggered, this, [&model, eq = preset.eq] {
            model.editStroke([&](StrokeSpec& s) { s.chain.eq = eq; });
            playSoundPreview(model);
        });
    }
    connect(flat_, &LinkButton::clicked, this,
            [&model] { model.editStroke([](StrokeSpec& s) { s.chain.eq = Equalizer::flat(); }); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(presets_);
    top->addStretch(1);
    top->addWidget(flat_);
    column->addLayout(top);

    // The slot comes from the loop's position, but bandSlider and bandText look it up by enum
    // value. The two agree only while allCases lists the bands in value order from 0, and
    // bandCount must cover them all because bands_[i] is unchecked.
    std::size_t i = 0;
    for (const Equalizer::Band band : allCases<Equalizer::Band>()) {
        auto* row = new QWidget(this);
        row->setToolTip(text(hint(band)));
        auto* name = new ElidedLabel(text(label(band)), row);
        name->setTextStyle(TextStyle::callout);
        name->setFixedWidth(44);
        auto* slider = new Slider(row);
        slider->setRange(Equalizer::range.lower, Equalizer::range.upper);
        slider->setAccessibleName(text(label(band)));
        auto* gain = new ElidedLabel({}, row);
        gain->setTextStyle(TextStyle::caption);
        gain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gain->setFixedWidth(46);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(name);
        line->addWidget(slider, 1);
        line->addWidget(gain);
        column->addWidget(row);
        bands_[i] = slider;
        bandTexts_[i] = gain;
        ++i;

        // A drag stores its whole-decibel gain at each edit but stays silent; the sound waits for
        // the release.
        connect(slider, &Slider::edited, this, [&model, band](double v) {
            const float db = bandGain(v);
            model.editStroke([&](StrokeSpec& s) { s.chain.eq.set(band, db); });
        });
        connect(slider, &Slider::released, this, [&model] { playSoundPreview(model); });
    }
    column->addWidget(rumble_);
    column->addWidget(highs_);
}

// Adding 0.0 turns the -0.0 that std::round gives for -0.3 into +0.0, which would otherwise print
// as "-0 dB". A value of -2.5 becomes -3.
float ToneEditor::bandGain(double sliderValue) {
    return static_cast<float>(std::round(sliderValue) + 0.0);
}

// A band beyond the array makes at() throw instead of returning a stray pointer.
Slider* ToneEditor::bandSlider(Equalizer::Band band) const {
    return bands_.at(static_cast<std::size_t>(band));
}

ElidedLabel* ToneEditor::bandText(Equalizer::Band band) const {
    return bandTexts_.at(static_cast<std::size_t>(band));
}

void ToneEditor::sync(const ChainParams& chain) {
    for (const Equalizer::Band band : allCases<Equalizer::Band>()) {
        const float db = chain.eq[band];
        bandSlider(band)->setValue(db);
        // The format prints a sign for zero and positive gains too, as in "+3 dB" and "+0 dB".
        bandText(band)->setText(cText("%+.0f dB", static_cast<double>(db)));
    }
    rumble_->sync(chain);
    highs_->sync(chain);
}

} // namespace tessul
