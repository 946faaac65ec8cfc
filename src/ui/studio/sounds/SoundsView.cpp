#include "ui/studio/sounds/SoundsView.h"

#include "app/AppModel.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ThinScrollBars.h"
#include "ui/studio/sounds/AdvancedButton.h"
#include "ui/studio/sounds/ChainCard.h"
#include "ui/studio/sounds/CharacterCard.h"
#include "ui/studio/sounds/LayersCard.h"
#include "ui/studio/sounds/SoundHeader.h"
#include "ui/studio/sounds/SoundPreview.h"
#include "ui/studio/sounds/StrokeSelector.h"
#include "ui/studio/sounds/SwitchCard.h"
#include "ui/studio/sounds/WaveCard.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tessul {

namespace {

// A column that scrolls up and down, on the page's own background, that never takes
// the keyboard: typing goes to the window, never into the page.
QScrollArea* column(QWidget* body, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->viewport()->setBackgroundRole(QPalette::Window);
    body->setBackgroundRole(QPalette::Window);
    area->setWidget(body);
    // The bar's room is kept: opening Advanced or another module would otherwise
    // move the whole column sideways.
    useThinScrollBars(area, BarRoom::reserved);
    return area;
}

// The release a sound gets when its release is turned on: its press layers as top-outs,
// 8 dB quieter and 3 semitones higher, on a neutral chain damped by half.
StrokeSpec releaseFrom(const StrokeSpec& press) {
    std::vector<LayerSpec> layers;
    layers.reserve(press.layers.size());
    // Each layer is taken by value, so the press stays as it is. A press layer at -3 dB and pitch
    // 0 becomes a release layer at -11 dB and pitch 3.
    for (LayerSpec layer : press.layers) {
        layer.part = LayerPart::topOut;
        layer.gainDb += -8.0;
        layer.pitch += 3.0;
        layers.push_back(std::move(layer));
    }
    // The press's own chain settings are not carried over.
    ChainParams chain = ChainParams::neutral();
    chain.damping = 0.5;
    return StrokeSpec(std::move(layers), chain);
}

} // namespace

SoundsView::SoundsView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), pages_(new QStackedLayout(this)), content_(new QWidget(this)),
      empty_(new ElidedLabel(QStringLiteral("This board has no sounds."), this)),
      header_(new SoundHeader), selector_(new StrokeSelector), wave_(new WaveCard),
      layers_(new LayersCard(model)), switch_(new SwitchCard(model)),
      character_(new CharacterCard(model)), advancedButton_(new AdvancedButton) {
    empty_->setRole(ColorRole::secondaryText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* leftBody = new QWidget;
    leftStack_ = new QVBoxLayout(leftBody);
    // The bar's reserved room is the last part of the trailing padding.
    leftStack_->setContentsMargins(20, 20, 20 - thinBarWidth, 20);
    leftStack_->setSpacing(14);
    leftStack_->addWidget(header_);
    leftStack_->addWidget(selector_, 0, Qt::AlignLeft);
    leftStack_->addWidget(wave_);
    leftStack_->addWidget(layers_);
    leftStack_->addStretch(1);
    left_ = column(leftBody, content_);

    auto* rightBody = new QWidget;
    auto* rightStack = new QVBoxLayout(rightBody);
    rightStack->setContentsMargins(0, 20, 20 - thinBarWidth, 20);
    rightStack->setSpacing(14);
    rightStack->addWidget(switch_);
    rightStack->addWidget(character_);
    rightStack->addWidget(advancedButton_);
    rightStack->addStretch(1);
    right_ = column(rightBody, content_);
    right_->setFixedWidth(340);
    right_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* columns = new QHBoxLayout(content_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(20);
    columns->addWidget(left_, 1);
    columns->addWidget(right_);

    pages_->addWidget(content_);
    pages_->addWidget(empty_);

    connect(header_, &SoundHeader::renamed, this, [this](const QString& name) {
        const std::string text = name.toStdString();
        model_.editSound([&](SoundSpec& s) { s.name = text; });
    });
    connect(header_, &SoundHeader::playPressed, this, [this] { playSoundPreview(model_); });
    connect(header_, &SoundHeader::duplicatePicked, this, [this] { model_.duplicateSound(); });
    connect(header_, &SoundHeader::deletePicked, this,
            [this] { model_.deleteSound(model_.editingSoundID()); });
    connect(selector_, &StrokeSelector::pressPicked, this, [this] {
        model_.setEditingRelease(false);
        model_.refreshEditorWave();
    });
    connect(selector_, &StrokeSelector::releasePicked, this, [this] {
        model_.setEditingRelease(true);
        model_.refreshEditorWave();
    });
    connect(selector_, &StrokeSelector::releaseSwitched, this, &SoundsView::switchRelease);
    connect(advancedButton_, &AdvancedButton::clicked, this, [this] { setAdvanced(!advanced_); });

    connect(&model_, &AppModel::boardChanged, this, &SoundsView::sync);
    connect(&model_, &AppModel::editingSoundIDChanged, this, &SoundsView::sync);
    connect(&model_, &AppModel::editingReleaseChanged, this, &SoundsView::sync);
    connect(&model_, &AppModel::editorWaveChanged, this,
            [this] { wave_->setWave(model_.editorWave()); });
    wave_->setWave(model_.editorWave());
    sync();
}

bool SoundsView::showsSound() const {
    return pages_->currentWidget() == content_;
}

void SoundsView::sync() {
    // A local copy, held until the function ends; the stroke reference taken below points into it.
    const std::optional<SoundSpec> sound = model_.board().sound(model_.editingSoundID());
    if (!sound) {
        pages_->setCurrentWidget(empty_);
        return;
    }
    pages_->setCurrentWidget(content_);
    const bool release = model_.editingRelease();
    // Delete is offered only while the board has at least two sounds, so this menu cannot remove
    // the last one.
    header_->sync(*sound, model_.usage(sound->id), model_.board().sounds.size() >= 2);
    selector_->sync(release, sound->release.has_value());
    wave_->sync(*sound, release);

    // When the release is being edited but the sound has none, shownStroke falls back to the
    // press. Layers and chain are hidden then, or the press would appear under "Release" and look
    // editable there.
    const bool lower = !missingRelease(*sound, release);
    const StrokeSpec& stroke = shownStroke(*sound, release);
    layers_->setVisible(lower);
    if (lower) {
        layers_->sync(stroke);
    }
    const bool chainShown = lower && advanced_;
    if (chainShown && !chain_) {
        chain_ = new ChainCard(model_);
        // The new card starts with the module the page remembers, as chooseModule is only reached
        // through this card's signal.
        chain_->setModule(module_);
        connect(chain_, &ChainCard::moduleChosen, this, &SoundsView::chooseModule);
        // Goes in just before the closing stretch: header, selector, wave, layers and stretch make
        // 5 items, so the card lands at index 4, below the layers.
        leftStack_->insertWidget(leftStack_->count() - 1, chain_);
    }
    if (chain_) {
        // Once made, the card is kept and only hidden. It is not synced while hidden, which is
        // enough because turning Advanced on runs sync again.
        chain_->setVisible(chainShown);
        if (chainShown) {
            chain_->sync(*sound, stroke);
        }
    }
    switch_->sync(*sound);
    character_->sync(*sound);
    advancedButton_->setShowing(advanced_);
}

// The model knows nothing of this flag and sends no signal for it, hence the direct call to sync.
void SoundsView::setAdvanced(bool on) {
    advanced_ = on;
    sync();
}

void SoundsView::chooseModule(ChainModule module) {
    module_ = module;
    chain_->setModule(module);
}

// Turning the release on builds a new one from the current press, and turning it off discards the
// stored one, so edits made to a release do not survive off and on. The release is stored before
// the page switches to it, so that the redraw for the switch finds it. Turning it off leaves the
// choice of stroke alone: if the release was being edited, the page stays there with layers and
// chain hidden.
void SoundsView::switchRelease(bool on) {
    if (on) {
        model_.editSound([](SoundSpec& s) { s.release = releaseFrom(s.press); });
        model_.setEditingRelease(true);
    } else {
        model_.editSound([](SoundSpec& s) { s.release.reset(); });
    }
    model_.refreshEditorWave();
    sync(); // the switch flipped itself: it shows the stored state again
}

} // namespace tessul
