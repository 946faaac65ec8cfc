// The settings window's content: the few choices that are not about a board (the
// advanced editor, quiet during calls, where the sound goes), live diagnostics, the
// sound credits and how to turn on input monitoring. It keeps no state of its own:
// the controls show the model's settings, written in place, and write them back.
#pragma once

#include <QWidget>

class QPushButton;

namespace tessul {

class AppModel;
class DiagnosticsRows;
class ElidedLabel;
class FormRow;
class PopUpMenu;
class Switch;
class Windows;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 460;
    static constexpr int fixedHeight = 560;

    // `windows` opens the Studio.
    SettingsView(AppModel& model, Windows& windows, QWidget* parent = nullptr);

    // The parts, for tests.
    Switch* advancedSwitch() const { return advanced_; }
    QPushButton* openStudioButton() const { return openStudio_; }
    Switch* quietSwitch() const { return quiet_; }
    ElidedLabel* hotKeyText() const { return hotKey_; }
    PopUpMenu* outputPicker() const { return output_; }
    DiagnosticsRows* diagnostics() const { return diagnostics_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* creditsButton() const { return credits_; }
    QPushButton* inputMonitoringButton() const { return inputMonitoring_; }

private:
    QWidget* makeForm();
    void sync();

    AppModel& model_;
    Windows& windows_;

    Switch* advanced_ = nullptr;
    FormRow* openStudioRow_ = nullptr;
    QPushButton* openStudio_ = nullptr;
    Switch* quiet_ = nullptr;
    ElidedLabel* hotKey_ = nullptr;
    PopUpMenu* output_ = nullptr;
    DiagnosticsRows* diagnostics_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* credits_ = nullptr;
    FormRow* inputMonitoringRow_ = nullptr;
    QPushButton* inputMonitoring_ = nullptr;
};

} // namespace tessul
