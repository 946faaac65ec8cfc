// The tray panel: whether Tessul hears the keys and sounds, the switch for the sounds,
// the board list, where the keyboard sits, the volume, and the way to the main window
// (or the Studio), the settings and Quit. It shows the model and writes only through
// it; it never closes itself.
#pragma once

#include "core/StageSpec.h"
#include "ui/controls/Options.h"

#include <QWidget>

#include <string>
#include <vector>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tessul {

class AppModel;
class BoardRow;
class ElidedLabel;
class ErrorNote;
class Pill;
class Slider;
class StatusStrip;
class Switch;
class SymbolView;
class Windows;

class MenuPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 300;
    static constexpr int listHeight = 252;

    MenuPanel(AppModel& model, Windows& windows, QWidget* parent = nullptr);

    // The line under the title: the board and where it sits, or why keys are silent.
    QString subtitle() const;

    // The parts, for the tests that drive them.
    ElidedLabel& subtitleLabel() const { return *subtitle_; }
    StatusStrip& status() const { return *status_; }
    ErrorNote& errorNote() const { return *errorNote_; }
    Switch& soundsSwitch() const { return *switch_; }
    QScrollArea& boardList() const { return *list_; }
    const std::vector<BoardRow*>& rows() const { return rows_; }
    Pill& placement() const { return *placement_; }
    Slider& volume() const { return *volume_; }
    SymbolView& bluetoothWarning() const { return *bluetooth_; }
    QPushButton& openButton() const { return *open_; }
    QToolButton& settingsButton() const { return *settings_; }
    QToolButton& quitButton() const { return *quit_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* header();
    QWidget* boardSection();
    QWidget* placementSection();
    QWidget* volumeSection();
    QWidget* actionRow();
    void styleButtons();

    void sync();
    void syncRows();

    AppModel& model_;
    Windows& windows_;
    const Options<Placement> placements_;

    ElidedLabel* subtitle_ = nullptr;
    Switch* switch_ = nullptr;
    StatusStrip* status_ = nullptr;
    ErrorNote* errorNote_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<BoardRow*> rows_;
    Pill* placement_ = nullptr;
    Slider* volume_ = nullptr;
    SymbolView* bluetooth_ = nullptr;
    QPushButton* open_ = nullptr;
    QToolButton* settings_ = nullptr;
    QToolButton* quit_ = nullptr;
};

} // namespace tessul
