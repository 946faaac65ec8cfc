#include "ui/studio/KeysInspector.h"

#include "app/AppModel.h"
#include "ui/controls/Divider.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/Options.h"
#include "ui/controls/Pill.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/ValueSlider.h"
#include "ui/controls/WordSlider.h"
#include "ui/studio/InspectorTexts.h"
#include "ui/studio/StudioLabels.h"

#include "core/KeySet.h"
#include "core/KeyboardLayout.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tessul {

namespace {

// In the order of the release pill's labels Off, On, Default: a picked index is looked up here,
// and sync() searches here for the index to show.
constexpr std::array<ReleaseMode, 3> releaseModes = {ReleaseMode::off, ReleaseMode::on,
                                                     ReleaseMode::inherit};

// The margins are zeroed because Qt's style would otherwise add its own around each nested block,
// and the blocks would no longer line up.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* box = new QVBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

} // namespace

KeysInspector::KeysInspector(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* stack = column(this, 16);

    auto* titleBlock = new QWidget(this);
    auto* titles = column(titleBlock, 2);
    // Made without a parent here; adding them to the layout gives them to the title block, which
    // then owns them.
    title_ = makeLabel({}, TextStyle::title3, ColorRole::primaryText, QFont::DemiBold);
    count_ = makeCaption({});
    titles->addWidget(title_);
    titles->addWidget(count_);
    stack->addWidget(titleBlock);

    stack->addWidget(makeSoundBlock());

    volume_ = new ValueSlider(QStringLiteral("Volume"), -24, 6, std::nullopt, gainText, this);
    connect(volume_, &ValueSlider::edited, this, [this](double value) {
        // Rounded before it is stored, so a slider at -5.6 assigns -6. The result is computed
        // once, in the capture, and not again inside the change.
        model_.assign([gain = roundedGain(value)](Assignment& a) { a.gainDb = gain; });
    });
    // The phrase is played on release and not on each edit, so a drag does not start it over and
    // over.
    connect(volume_, &ValueSlider::released, this, [this] { model_.previewPhrase(); });
    stack->addWidget(volume_);

    pitch_ = new ValueSlider(QStringLiteral("Pitch"), -12, 12, std::nullopt, pitchText, this);
    connect(pitch_, &ValueSlider::edited, this, [this](double value) {
        model_.assign([pitch = roundedPitch(value)](Assignment& a) { a.pitch = pitch; });
    });
    connect(pitch_, &ValueSlider::released, this, [this] { model_.previewPhrase(); });
    stack->addWidget(pitch_);

    stack->addWidget(makePositionBlock());
    stack->addWidget(makeReleaseBlock());
    stack->addWidget(makeStabiliserBlock());

    reset_ = new LinkButton(QStringLiteral("Reset these keys to the board default"),
                            TextStyle::caption, this);
    connect(reset_, &LinkButton::clicked, this, [this] { model_.resetSelection(); });
    stack->addWidget(reset_);
    stack->addStretch(1);

    // Both signals matter: another selection changes which assignment is shown, and a board edit
    // changes the values inside it. The direct call below fills the controls the first time,
    // before either signal has been sent.
    connect(&model_, &AppModel::boardChanged, this, &KeysInspector::sync);
    connect(&model_, &AppModel::selectionChanged, this, &KeysInspector::sync);
    sync();
}

QWidget* KeysInspector::makeSoundBlock() {
    auto* block = new QWidget(this);
    auto* box = column(block, 6);
    box->addWidget(makeCaption(QStringLiteral("Sound")));
    soundPicker_ = new PopUpMenu(block);
    soundPicker_->setAccessibleName(QStringLiteral("Sound"));
    soundPicker_->setIconSize(QSize(10, 10)); // the swatches' own size, not the menu's 16
    soundPicker_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->addWidget(soundPicker_);
    connect(soundPicker_, &PopUpMenu::picked, this, [this](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= soundValues_.size()) {
            return;
        }
        const std::string id = soundValues_[static_cast<std::size_t>(index)];
        if (id.empty()) {
            return; // "Mixed" stands for the sounds as they are
        }
        model_.assign([id](Assignment& a) { a.sound = id; });
    });
    editSound_ = new LinkButton(QStringLiteral("Edit sound…"), TextStyle::callout, block);
    box->addWidget(editSound_);
    connect(editSound_, &LinkButton::clicked, this, [this] {
        const std::string id = soleSound_;
        AppModel& model = model_; // the tab change replaces the page this inspector is on
        model.setEditingSoundID(id);
        model.setStudioTab(StudioTab::sounds);
        model.refreshEditorWave();
    });
    return block;
}

QWidget* KeysInspector::makePositionBlock() {
    auto* block = new QWidget(this);
    auto* box = column(block, 6);
    box->addWidget(makeCaption(QStringLiteral("Position")));
    position_ = new Pill({QStringLiteral("From the layout"), QStringLiteral("Custom")}, block);
    position_->setAccessibleName(QStringLiteral("Position"));
    box->addWidget(position_);
    connect(position_, &Pill::picked, this, [this](int index) {
        if (index == 0) {
            model_.assign([](Assignment& a) { a.pan.reset(); });
        } else {
            model_.assign([](Assignment& a) { a.pan = 0.0; });
        }
    });
    pan_ = new WordSlider(QStringLiteral("Left to right"), QStringLiteral("L"), QStringLiteral("R"),
                          -1, 1, block);
    box->addWidget(pan_);
    connect(pan_, &WordSlider::edited, this,
            [this](double value) { model_.assign([value](Assignment& a) { a.pan = value; }); });
    return block;
}

QWidget* KeysInspector::makeReleaseBlock() {
    auto* block = new QWidget(this);
    auto* box = column(block, 6);
    box->addWidget(makeCaption(QStringLiteral("Sound when the key comes up")));
    release_ =
        new Pill({QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Default")}, block);
    release_->setAccessibleName(QStringLiteral("Sound when the key comes up"));
    box->addWidget(release_);
    connect(release_, &Pill::picked, this, [this](int index) {
        const ReleaseMode mode = releaseModes.at(static_cast<std::size_t>(index));
        model_.assign([mode](Assignment& a) { a.release = mode; });
    });
    releaseHint_ =
        makeCaption(QStringLiteral("Turn on a release for the sound in Sounds to hear it."));
    box->addWidget(releaseHint_);
    return block;
}

QWidget* KeysInspector::makeStabiliserBlock() {
    stabilisers_ = new QWidget(this);
    auto* outer = column(stabilisers_, 16);
    outer->addWidget(new Divider(stabilisers_));
    auto* inner = new QVBoxLayout;
    inner->setSpacing(8);
    outer->addLayout(inner);
    inner->addWidget(makeHeadline(QStringLiteral("Stabilisers")));
    tuning_ = new Pill(enumOptions<StabTuning>().labels, stabilisers_);
    tuning_->setAccessibleName(QStringLiteral("Stabilisers"));
    inner->addWidget(tuning_);
    connect(tuning_, &Pill::picked, this, [this](int index) {
        const StabTuning tuning = enumOptions<StabTuning>().at(index);
        model_.edit([tuning](Board& b) { b.stabs.tuning = tuning; });
    });
    rattle_ = new ValueSlider(QStringLiteral("Wire rattle"), 0, 1, std::nullopt, rattleText,
                              stabilisers_);
    inner->addWidget(rattle_);
    connect(rattle_, &ValueSlider::edited, this,
            [this](double value) { model_.edit([value](Board& b) { b.stabs.rattle = value; }); });
    connect(rattle_, &ValueSlider::released, this, [this] { model_.previewPhrase(); });
    return stabilisers_;
}

void KeysInspector::sync() {
    const Board& board = model_.board();
    const Assignment shown = model_.currentAssignment();
    const std::vector<SoundSpec> sounds = model_.selectedSounds();
    const std::vector<std::int64_t> keys = model_.selectedKeys();

    // The namespace is written out because QWidget::layout() would otherwise hide the function.
    title_->setText(selectionTitle(model_.selection(), board, tessul::layout(board.layout)));
    count_->setText(keyCountText(keys.size()));

    // The sound picker: "Mixed" first unless exactly one sound is selected.
    QStringList labels;
    std::vector<std::string> values;
    std::vector<std::string> colours;
    // Covers no sound as well as several. The row's empty id is the mark by which picking it is
    // ignored.
    if (sounds.size() != 1) {
        labels.push_back(mixedSoundsText(sounds.size()));
        values.emplace_back();
        colours.emplace_back();
    }
    for (const SoundSpec& sound : board.sounds) {
        labels.push_back(QString::fromStdString(sound.name));
        values.push_back(sound.id);
        colours.push_back(sound.colorHex);
    }
    soundPicker_->setLabels(labels);
    soundValues_ = values;
    // Runs after the labels are set, since the count comes from them. The "Mixed" row gets no
    // swatch because it stands for no single colour.
    for (int i = 0; i < soundPicker_->count(); ++i) {
        const std::string& colour = colours[static_cast<std::size_t>(i)];
        soundPicker_->setItemIcon(
            i, values[static_cast<std::size_t>(i)].empty() ? QIcon() : swatchIcon(colour));
    }
    // With no single sound this is empty and so matches the empty id of "Mixed" in row 0. With
    // one, there is no such row, and the second sound of the board is found at index 1.
    soleSound_ = sounds.size() == 1 ? sounds.front().id : std::string();
    const auto at = std::find(values.begin(), values.end(), soleSound_);
    soundPicker_->setIndex(static_cast<int>(at - values.begin()));
    editSound_->setVisible(sounds.size() == 1);

    volume_->setValue(shown.gainDb);
    pitch_->setValue(shown.pitch);
    position_->setSelectedIndex(shown.pan ? 1 : 0);
    pan_->setVisible(shown.pan.has_value());
    // Without a pan the slider is hidden and rests at the centre.
    pan_->setValue(shown.pan.value_or(0));
    const auto mode = std::find(releaseModes.begin(), releaseModes.end(), shown.release);
    release_->setSelectedIndex(static_cast<int>(mode - releaseModes.begin()));
    // One selected sound without a release is enough to show the hint; with no sounds it stays
    // hidden.
    releaseHint_->setVisible(std::any_of(
        sounds.begin(), sounds.end(), [](const SoundSpec& s) { return !s.release.has_value(); }));

    // One stabilised key among those selected is enough; an empty selection hides the block.
    const bool stabilised = std::any_of(keys.begin(), keys.end(), [](std::int64_t code) {
        return KeySet::stabilised().contains(code);
    });
    stabilisers_->setVisible(stabilised);
    // Set even while the block is hidden, so it is up to date when it appears.
    tuning_->setSelectedIndex(enumOptions<StabTuning>().indexOf(board.stabs.tuning));
    rattle_->setValue(board.stabs.rattle);
}

} // namespace tessul
