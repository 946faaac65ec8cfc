// The application as a whole: the one model on the platform's services, the windows,
// and the tray icon with its panel. Tessul lives in the tray; where the desktop has no
// tray, the main window opens at start and closing the last window quits, so that the
// application can always be reached.
#pragma once

#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "app/StartupHooks.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace tessul {

class AppModel;
class PanelWindow;
class TrayIcon;
class Windows;

class TessulApp : public QObject {
    Q_OBJECT
public:
    // Makes the model on `services`, for the program started with `options`.
    TessulApp(AppServices services, CommandLine options, QObject* parent = nullptr);
    ~TessulApp() override;
    TessulApp(const TessulApp&) = delete;
    TessulApp& operator=(const TessulApp&) = delete;

    // Starts the model (with the stray-key guard and the snapshot tool), then shows
    // the tray icon, or the main window when there is no tray; a tray that comes later
    // takes the icon then. Then opens the board files of the command line.
    void start();
    // A start's request: the board files imported and shown in the Studio, each
    // failure in the model's lastError; no files: present().
    void open(const QStringList& files);

    // Brings Tessul in front of the user, as a click on the tray icon does: the panel
    // by the icon, or without a tray the main window.
    void present();

    AppModel& model() const { return *model_; }
    Windows& windows() const { return *windows_; }
    // Made at start, shown while the desktop has a tray.
    TrayIcon* tray() const { return tray_.get(); }
    PanelWindow* panel() const { return panel_.get(); }

private:
    // With a tray, closing the windows keeps Tessul running; without one the main
    // window stands in for the panel, and closing the last window quits.
    void useTray(bool shown);

    class Hooks final : public StartupHooks {
    public:
        explicit Hooks(TessulApp& app) : app_(app) {}
        void installStrayKeyGuard(AppModel&) override;
        void selfTest(AppModel& model) override;
        void snapshotIfAsked(AppModel& model) override;

    private:
        TessulApp& app_;
    };

    CommandLine options_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<Windows> windows_;
    std::unique_ptr<PanelWindow> panel_;
    std::unique_ptr<TrayIcon> tray_;
    bool trayShown_ = false;
    Hooks hooks_{*this};
};

} // namespace tessul
