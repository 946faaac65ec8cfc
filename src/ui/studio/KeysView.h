// The Studio's Keys page: the board's layout picker, the selection chips, the key map,
// the palette of the board's sounds (click to select a sound's keys, drag onto a key
// to give it that sound, "+ New sound") and, at the right, the Keys or the Board
// inspector. It keeps nothing of its own but which inspector is shown; everything
// else is the model's.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace tessul {

class AppModel;
class FlowChips;
class FlowLayout;
class KeyboardMap;
class LinkButton;
class Pill;
class PopUpMenu;
class SoundButton;

class KeysView : public QWidget {
    Q_OBJECT
public:
    explicit KeysView(AppModel& model, QWidget* parent = nullptr);

    // 0: the Keys inspector, 1: the Board inspector.
    int inspectorTab() const { return inspectorTab_; }
    void setInspectorTab(int tab);

    PopUpMenu* layoutPicker() const { return layoutPicker_; }
    FlowChips* chips() const { return chips_; }
    KeyboardMap* keyboardMap() const { return map_; }
    const std::vector<SoundButton*>& soundButtons() const { return soundButtons_; }
    LinkButton* newSoundButton() const { return newSound_; }
    Pill* inspectorSwitch() const { return inspectorSwitch_; }
    QWidget* inspector() const { return inspector_; }
    QScrollArea* inspectorScroll() const { return inspectorScroll_; }
    QScrollArea* pageScroll() const { return pageScroll_; }

private:
    QWidget* makeHeader();
    QWidget* makeKeyboardPanel();
    QWidget* makePalette();
    QWidget* makeInspectorColumn();
    void showInspector();

    void syncBoard();
    void syncSelection();
    void syncTyping();
    void syncPalette();

    AppModel& model_;
    int inspectorTab_ = 0;
    PopUpMenu* layoutPicker_ = nullptr;
    FlowChips* chips_ = nullptr;
    KeyboardMap* map_ = nullptr;
    FlowLayout* palette_ = nullptr;
    QWidget* paletteBox_ = nullptr;
    std::vector<SoundButton*> soundButtons_;
    LinkButton* newSound_ = nullptr;
    Pill* inspectorSwitch_ = nullptr;
    QScrollArea* inspectorScroll_ = nullptr;
    QScrollArea* pageScroll_ = nullptr;
    QWidget* inspector_ = nullptr;
};

} // namespace tessul
