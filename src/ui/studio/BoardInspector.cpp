/*
 * Turns control signals into model changes and model signals back into control values. A board
 * control passes model_.edit a small function that sets one member; a stage control copies the
 * stage, changes one field and hands the whole back. boardChanged leads to syncBoard, stageChanged
 * and binauralChanged lead to syncStage, and each sync rewrites its whole group of controls,
 * whichever value changed. The four make functions must run before the first sync, because they
 * fill the pointers that the syncs dereference.
 */
#include "ui/studio/BoardInspector.h"

#include "app/AppModel.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Divider.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Options.h"
#include "ui/controls/PartPicker.h"
#include "ui/controls/Pill.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/ValueSlider.h"
#include "ui/studio/InspectorTexts.h"
#include "ui/studio/StageDrawing.h"
#include "ui/studio/StudioLabels.h"
#include "ui/studio/WrapChips.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessul {

namespace {

// The layout is installed on `owner`, which then owns it. Margins are zero so that the sections
// line up with the outer stack, whose wider spacing of 16 sets them apart from the 8 between rows.
QVBoxLayout* section(QWidget* owner) {
    auto* box = new QVBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    return box;
}

// A menu of every case of a part, writing the chosen one into the board.
template <typename E, typename Set>
PartPicker* partPicker(AppModel& model, const QString& title, QWidget* parent, Set set) {
    // Labels, at() here and indexOf() in syncBoard all read the same enumOptions table, so a menu
    // index means the same case in both directions.
    auto* picker = new PartPicker(title, enumOptions<E>().labels, parent);
    // `parent` is the connection's context, so the connection ends with that widget; the model is
    // held by reference and has to outlive it. The inner function refers to the copy of `set` kept
    // in this connection.
    QObject::connect(picker, &PartPicker::picked, parent, [&model, set](int index) {
        const E chosen = enumOptions<E>().at(index);
        model.edit([&set, chosen](Board& b) { set(b, chosen); });
    });
    return picker;
}

} // namespace

BoardInspector::BoardInspector(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(makeBuild());
    stack->addWidget(new Divider(this));
    stack->addWidget(makeStage());
    stack->addWidget(new Divider(this));
    stack->addWidget(makeFeel());
    stack->addWidget(new Divider(this));
    stack->addWidget(makeWholeBoard());
    // The stretch takes the spare height, so the sections stay together at the top of a tall
    // panel.
    stack->addStretch(1);

    connect(&model_, &AppModel::boardChanged, this, &BoardInspector::syncBoard);
    connect(&model_, &AppModel::stageChanged, this, &BoardInspector::syncStage);
    // The stage values do not depend on this signal, but the caption chosen in syncStage does.
    connect(&model_, &AppModel::binauralChanged, this, &BoardInspector::syncStage);
    // The signals report later changes only, so the controls are filled by hand once.
    syncBoard();
    syncStage();
}

QWidget* BoardInspector::makeBuild() {
    auto* block = new QWidget(this);
    auto* box = section(block);
    box->addWidget(makeHeadline(QStringLiteral("Build")));
    case_ = partPicker<CaseMaterial>(model_, QStringLiteral("Case"), block,
                                     [](Board& b, CaseMaterial v) { b.build.caseMaterial = v; });
    plate_ = partPicker<Plate>(model_, QStringLiteral("Plate"), block,
                               [](Board& b, Plate v) { b.build.plate = v; });
    mount_ = partPicker<Mount>(model_, QStringLiteral("Mount"), block,
                               [](Board& b, Mount v) { b.build.mount = v; });
    keycaps_ =
        partPicker<KeycapMaterial>(model_, QStringLiteral("Keycaps"), block,
                                   [](Board& b, KeycapMaterial v) { b.build.keycapMaterial = v; });
    profile_ =
        partPicker<KeycapProfile>(model_, QStringLiteral("Profile"), block,
                                  [](Board& b, KeycapProfile v) { b.build.keycapProfile = v; });
    // The order of this list is the order on the panel.
    for (PartPicker* picker : {case_, plate_, mount_, keycaps_, profile_}) {
        box->addWidget(picker);
    }
    box->addSpacing(4);
    box->addWidget(makeCaption(QStringLiteral("Foams and mods")));
    // Chips rather than a menu, because a board holds a set of foams: none, one or several can be
    // on together.
    foams_ = new WrapChips(enumOptions<Foam>().labels, block);
    box->addWidget(foams_);
    connect(foams_, &WrapChips::toggled, this, [this](int index) {
        const Foam foam = enumOptions<Foam>().at(index);
        model_.edit([foam](Board& b) {
            // A toggle decided by the board, not by the chip: erase tells whether the foam was
            // there. If it was absent, nothing is erased and it is inserted; on the next click it
            // is erased and the insert is skipped.
            if (!b.build.foams.erase(foam)) {
                b.build.foams.insert(foam);
            }
        });
    });
    return block;
}

QWidget* BoardInspector::makeStage() {
    auto* block = new QWidget(this);
    auto* box = section(block);
    auto* head = new QHBoxLayout;
    head->addWidget(makeHeadline(QStringLiteral("Stage")));
    head->addStretch(1);
    head->addWidget(makeCaption(QStringLiteral("Drag the keyboard")));
    box->addLayout(head);

    // The stage is read afresh at each call, so the fields a control does not touch keep their
    // current values: setting the width to 0.4 while the distance is 0.7 sends back a stage with
    // both. The slots below copy this function, so they can run after makeStage has returned.
    auto writeStage = [this](auto change) {
        StageSpec stage = model_.stage();
        change(stage);
        model_.setStage(stage);
    };

    drawing_ = new StageDrawing(block);
    drawing_->setFixedHeight(120);
    box->addWidget(drawing_);
    // The drawing and the Distance slider both write the same field; syncStage then gives the new
    // value to both, so neither needs to know the other.
    connect(drawing_, &StageDrawing::distanceEdited, this, [writeStage](double distance) {
        writeStage([distance](StageSpec& s) { s.distance = distance; });
    });

    placement_ = new Pill(enumOptions<Placement>().labels, block);
    box->addWidget(placement_);
    connect(placement_, &Pill::picked, this, [writeStage](int index) {
        const Placement chosen = enumOptions<Placement>().at(index);
        writeStage([chosen](StageSpec& s) { s.placement = chosen; });
    });

    distance_ =
        new ValueSlider(QStringLiteral("Distance"), 0, 1, std::nullopt, distanceText, block);
    box->addWidget(distance_);
    connect(distance_, &ValueSlider::edited, this, [writeStage](double value) {
        writeStage([value](StageSpec& s) { s.distance = value; });
    });
    width_ = new ValueSlider(QStringLiteral("Width"), 0, 1, std::nullopt, percentText, block);
    box->addWidget(width_);
    connect(width_, &ValueSlider::edited, this,
            [writeStage](double value) { writeStage([value](StageSpec& s) { s.width = value; }); });

    auto* roomRow = new QHBoxLayout;
    roomRow->addWidget(makeLabel(QStringLiteral("Room"), TextStyle::callout));
    room_ = new PopUpMenu(block);
    room_->setFont(textFont(TextStyle::callout));
    room_->setAccessibleName(QStringLiteral("Room"));
    room_->setLabels(enumOptions<Room>().labels);
    roomRow->addWidget(room_);
    connect(room_, &PopUpMenu::picked, this, [writeStage](int index) {
        const Room chosen = enumOptions<Room>().at(index);
        writeStage([chosen](StageSpec& s) { s.room = chosen; });
    });
    roomRow->addSpacing(8);
    deskMat_ = new CheckBox(QStringLiteral("Desk mat"), block);
    roomRow->addWidget(deskMat_);
    roomRow->addStretch(1);
    connect(deskMat_, &CheckBox::clicked, this,
            [writeStage](bool on) { writeStage([on](StageSpec& s) { s.deskMat = on; }); });
    box->addLayout(roomRow);

    // Created empty, since its text depends on the model's binaural state; syncStage fills it in.
    stageCaption_ = makeCaption({});
    box->addWidget(stageCaption_);
    return block;
}

QWidget* BoardInspector::makeFeel() {
    auto* block = new QWidget(this);
    auto* box = section(block);
    box->addWidget(makeHeadline(QStringLiteral("Typing feel")));
    speed_ = new ValueSlider(QStringLiteral("Speed sensitivity"), 0, 1, std::nullopt, percentText,
                             block);
    box->addWidget(speed_);
    connect(speed_, &ValueSlider::edited, this, [this](double value) {
        model_.edit([value](Board& b) { b.feel.speedSensitivity = value; });
    });
    variation_ =
        new ValueSlider(QStringLiteral("Variation"), 0, 1, std::nullopt, percentText, block);
    box->addWidget(variation_);
    connect(variation_, &ValueSlider::edited, this,
            [this](double value) { model_.edit([value](Board& b) { b.feel.variation = value; }); });
    // Hung on the release rather than on the edits, so values passed through during a drag reach
    // the board without starting the phrase. Speed sensitivity has no such preview.
    connect(variation_, &ValueSlider::released, this, [this] { model_.previewPhrase(); });
    return block;
}

QWidget* BoardInspector::makeWholeBoard() {
    auto* block = new QWidget(this);
    auto* box = section(block);
    box->addWidget(makeHeadline(QStringLiteral("Whole board")));
    // Depth and Snap run from -1 to 1 with zero in the middle, unlike the sliders from 0 to 1
    // above, and use their own text function for it.
    depth_ = new ValueSlider(QStringLiteral("Depth"), -1, 1, std::nullopt, characterText, block);
    box->addWidget(depth_);
    connect(depth_, &ValueSlider::edited, this, [this](double value) {
        model_.edit([value](Board& b) { b.character.depth = value; });
    });
    connect(depth_, &ValueSlider::released, this, [this] { model_.previewPhrase(); });
    snap_ = new ValueSlider(QStringLiteral("Snap"), -1, 1, std::nullopt, characterText, block);
    box->addWidget(snap_);
    connect(snap_, &ValueSlider::edited, this,
            [this](double value) { model_.edit([value](Board& b) { b.character.snap = value; }); });
    connect(snap_, &ValueSlider::released, this, [this] { model_.previewPhrase(); });
    return block;
}

void BoardInspector::syncBoard() {
    const Board& board = model_.board();
    case_->setSelectedIndex(enumOptions<CaseMaterial>().indexOf(board.build.caseMaterial));
    plate_->setSelectedIndex(enumOptions<Plate>().indexOf(board.build.plate));
    mount_->setSelectedIndex(enumOptions<Mount>().indexOf(board.build.mount));
    keycaps_->setSelectedIndex(enumOptions<KeycapMaterial>().indexOf(board.build.keycapMaterial));
    profile_->setSelectedIndex(enumOptions<KeycapProfile>().indexOf(board.build.keycapProfile));
    // The chips were made from this table's labels, so chip i stands for foams.at(i). Every chip
    // is written, including those to turn off, which clears foams that the board no longer has.
    const Options<Foam> foams = enumOptions<Foam>();
    for (int i = 0; i < foams.size(); ++i) {
        foams_->setOn(i, board.build.foams.contains(foams.at(i)));
    }
    speed_->setValue(board.feel.speedSensitivity);
    variation_->setValue(board.feel.variation);
    depth_->setValue(board.character.depth);
    snap_->setValue(board.character.snap);
}

// Serves both stage and binaural changes. The drawing gets the whole stage, the other controls one
// field each.
void BoardInspector::syncStage() {
    const StageSpec& stage = model_.stage();
    drawing_->setStage(stage);
    placement_->setSelectedIndex(enumOptions<Placement>().indexOf(stage.placement));
    distance_->setValue(stage.distance);
    width_->setValue(stage.width);
    room_->setIndex(enumOptions<Room>().indexOf(stage.room));
    {
        // The box's signals are held back while the model's value is written, so that it cannot
        // come back as an edit. The braces end the hold straight after.
        const QSignalBlocker quiet(deskMat_);
        deskMat_->setChecked(stage.deskMat);
    }
    stageCaption_->setText(
        model_.binaural() ? QStringLiteral("Earphones: keys are placed outside your head.")
                          : QStringLiteral("Speakers or Close: keys are panned left to right."));
}

} // namespace tessul
