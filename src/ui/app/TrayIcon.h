// The tray icon: it shows whether the keys are heard and whether they sound, carries
// the tooltip "Tessul", and a click on it opens the tray panel by the icon.
#pragma once

#include "ui/theme/AppIcons.h"

#include <QObject>
#include <QSystemTrayIcon>

namespace tessul {

class AppModel;
class PanelWindow;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(AppModel& model, PanelWindow& panel, QObject* parent = nullptr);

    TrayState state() const { return state_; }
    QSystemTrayIcon& icon() { return icon_; }

private:
    void sync();

    AppModel& model_;
    PanelWindow& panel_;
    QSystemTrayIcon icon_;
    TrayState state_ = TrayState::needsInput;
};

} // namespace tessul
