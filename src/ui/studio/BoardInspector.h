// The Board choice of the Keys page's inspector: the board's build (five part menus
// and the foams), the listening stage (the drawing, placement, distance, width, room
// and desk mat), the typing feel and the whole board's depth and snap. Board values
// are board edits through the model; the stage is the application's setting, written
// without an undo step or a render.
#pragma once

#include <QWidget>

namespace tessul {

class AppModel;
class CheckBox;
class ElidedLabel;
class PartPicker;
class Pill;
class PopUpMenu;
class StageDrawing;
class ValueSlider;
class WrapChips;

class BoardInspector : public QWidget {
    Q_OBJECT
public:
    explicit BoardInspector(AppModel& model, QWidget* parent = nullptr);

    PartPicker* casePicker() const { return case_; }
    PartPicker* platePicker() const { return plate_; }
    PartPicker* mountPicker() const { return mount_; }
    PartPicker* keycapPicker() const { return keycaps_; }
    PartPicker* profilePicker() const { return profile_; }
    WrapChips* foams() const { return foams_; }
    StageDrawing* stageDrawing() const { return drawing_; }
    Pill* placement() const { return placement_; }
    ValueSlider* distance() const { return distance_; }
    ValueSlider* width() const { return width_; }
    PopUpMenu* room() const { return room_; }
    CheckBox* deskMat() const { return deskMat_; }
    ElidedLabel* stageCaption() const { return stageCaption_; }
    ValueSlider* speedSensitivity() const { return speed_; }
    ValueSlider* variation() const { return variation_; }
    ValueSlider* depth() const { return depth_; }
    ValueSlider* snap() const { return snap_; }

private:
    QWidget* makeBuild();
    QWidget* makeStage();
    QWidget* makeFeel();
    QWidget* makeWholeBoard();
    void syncBoard();
    void syncStage();

    AppModel& model_;
    PartPicker* case_ = nullptr;
    PartPicker* plate_ = nullptr;
    PartPicker* mount_ = nullptr;
    PartPicker* keycaps_ = nullptr;
    PartPicker* profile_ = nullptr;
    WrapChips* foams_ = nullptr;
    StageDrawing* drawing_ = nullptr;
    Pill* placement_ = nullptr;
    ValueSlider* distance_ = nullptr;
    ValueSlider* width_ = nullptr;
    PopUpMenu* room_ = nullptr;
    CheckBox* deskMat_ = nullptr;
    ElidedLabel* stageCaption_ = nullptr;
    ValueSlider* speed_ = nullptr;
    ValueSlider* variation_ = nullptr;
    ValueSlider* depth_ = nullptr;
    ValueSlider* snap_ = nullptr;
};

} // namespace tessul
