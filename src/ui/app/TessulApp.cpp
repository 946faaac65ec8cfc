#include "ui/app/TessulApp.h"

#include "app/AppModel.h"
#include "ui/SelfTest.h"
#include "ui/app/PanelWindow.h"
#include "ui/app/Snapshot.h"
#include "ui/app/StrayKeyGuard.h"
#include "ui/app/TrayIcon.h"
#include "ui/app/Windows.h"
#include "ui/simple/SimpleWindow.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <algorithm>

namespace tessul {

TessulApp::TessulApp(AppServices services, QStringList arguments, QObject* parent)
    : QObject(parent), arguments_(std::move(arguments)),
      model_(std::make_unique<AppModel>(std::move(services))),
      windows_(std::make_unique<Windows>(*model_)) {}

TessulApp::~TessulApp() {
    // The views read the model: they go first.
    tray_.reset();
    panel_.reset();
    windows_.reset();
}

void TessulApp::start() {
    model_->start(&hooks_, arguments_);
    connect(windows_.get(), &Windows::made, this, [this](const QString& id, QWidget* window) {
        if (auto* main = qobject_cast<SimpleWindow*>(window); main && id == "main") {
            main->setStandalone(!trayShown_);
        }
    });
    panel_ = std::make_unique<PanelWindow>(*model_, *windows_);
    tray_ = std::make_unique<TrayIcon>(*model_, *panel_, *windows_);
    connect(tray_.get(), &TrayIcon::shownChanged, this, &TessulApp::useTray);
    useTray(tray_->shown());
}

void TessulApp::useTray(bool shown) {
    trayShown_ = shown;
    QApplication::setQuitOnLastWindowClosed(!shown);
    if (auto* main = qobject_cast<SimpleWindow*>(windows_->find(QStringLiteral("main")))) {
        main->setStandalone(!shown);
    }
    // Without a tray Tessul must stay in reach: the main window opens unless a window
    // is open already.
    const auto windows = QApplication::topLevelWidgets();
    if (!shown && std::none_of(windows.begin(), windows.end(),
                               [](const QWidget* window) { return window->isVisible(); })) {
        windows_->open(QStringLiteral("main"));
    }
}

void TessulApp::present() {
    if (trayShown_) {
        panel_->showAt(tray_->icon()->geometry());
    } else {
        windows_->open(QStringLiteral("main"));
    }
}

void TessulApp::Hooks::installStrayKeyGuard(AppModel&) {
    StrayKeyGuard::install();
}

void TessulApp::Hooks::selfTest(AppModel& model) {
    SelfTest::run(model, app_.arguments_.contains(QStringLiteral("--selftest-mic")));
}

void TessulApp::Hooks::snapshotIfAsked(AppModel& model) {
    Snapshot::runIfAsked(model, *app_.windows_, app_.arguments_,
                         [](int status) { QCoreApplication::exit(status); });
}

} // namespace tessul
