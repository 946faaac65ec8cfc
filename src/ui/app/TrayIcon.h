// The tray icon: it shows whether the keys are heard and whether they sound, carries
// the tooltip "Tessul", a click on it opens the tray panel by the icon, and a right
// click gives a small menu of the panel's main actions. It follows the trays of the
// desktop: the icon shows as soon as one appears and again after one restarts.
#pragma once

#include "ui/app/TrayHosts.h"
#include "ui/theme/AppIcons.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QAction;

namespace tessul {

class AppModel;
class PanelWindow;
class Windows;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(AppModel& model, PanelWindow& panel, Windows& windows, QObject* parent = nullptr);
    ~TrayIcon() override;

    TrayState state() const { return state_; }
    // Whether a tray shows the icon now.
    bool shown() const { return shown_; }
    // The icon, made when a tray first appeared; null before.
    QSystemTrayIcon* icon() const { return icon_.get(); }
    // The right-click menu: "Sounds on", "Open Tessul…", "Settings…" and "Quit".
    QMenu& menu() { return menu_; }

signals:
    void shownChanged(bool shown);

private:
    void sync();
    void follow();
    void makeIcon();
    void makeMenu(Windows& windows);

    AppModel& model_;
    PanelWindow& panel_;
    TrayHosts hosts_;
    QMenu menu_;
    QAction* sounds_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> icon_;
    // Qt settles once per process whether its icon goes to a StatusNotifier host or
    // an XEmbed tray, when the first icon is made; the icon is shown by that kind.
    bool statusNotifierIcon_ = false;
    bool shown_ = false;
    TrayState state_ = TrayState::needsInput;
};

} // namespace tessul
