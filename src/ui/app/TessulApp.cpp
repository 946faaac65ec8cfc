/*
 * Joins the model, the windows, the panel and the tray icon, and lets the presence of a tray
 * decide how the user reaches them. start() runs the model first, then builds the panel and the
 * tray on top of it. useTray() records the tray's state in trayShown_, which present() and the
 * handler for newly made windows read later. Hooks passes the model's start-up requests on to the
 * key guard, the self-test and the snapshot tool.
 */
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
#include <QFile>
#include <QSystemTrayIcon>

#include <algorithm>
#include <filesystem>

namespace tessul {

TessulApp::TessulApp(AppServices services, CommandLine options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      model_(std::make_unique<AppModel>(std::move(services))),
      windows_(std::make_unique<Windows>(*model_)) {}

// Reverse order of making: the tray was built on the panel and the windows, and these on the
// model, which goes last as a member.
TessulApp::~TessulApp() {
    // The views read the model: they go first.
    tray_.reset();
    panel_.reset();
    windows_.reset();
}

void TessulApp::start() {
    // A hook that runs inside this call finds windows_ ready but panel_ and tray_ still null.
    model_->start(&hooks_, options_.selfTest);
    // Connected before useTray() can open the main window, so that a window made there already
    // gets its standalone state.
    connect(windows_.get(), &Windows::made, this, [this](const QString& id, QWidget* window) {
        if (auto* main = qobject_cast<SimpleWindow*>(window); main && id == "main") {
            main->setStandalone(!trayShown_);
        }
    });
    panel_ = std::make_unique<PanelWindow>(*model_, *windows_);
    tray_ = std::make_unique<TrayIcon>(*model_, *panel_, *windows_);
    connect(tray_.get(), &TrayIcon::shownChanged, this, &TessulApp::useTray);
    // The signal tells of later changes only, so the present state is applied by hand.
    useTray(tray_->shown());
    if (!options_.files.isEmpty()) {
        open(options_.files);
    }
}

void TessulApp::useTray(bool shown) {
    trayShown_ = shown;
    QApplication::setQuitOnLastWindowClosed(!shown);
    // Null while the main window has not been made; the handler in start() sets the state once it
    // is.
    if (auto* main = qobject_cast<SimpleWindow*>(windows_->find(QStringLiteral("main")))) {
        main->setStandalone(!shown);
    }
    // Without a tray Tessul must stay in reach: the main window opens unless a window
    // is open already.
    const auto windows = QApplication::topLevelWidgets();
    // If the tray goes away while the Studio is open, for example, nothing more opens.
    if (!shown && std::none_of(windows.begin(), windows.end(),
                               [](const QWidget* window) { return window->isVisible(); })) {
        windows_->open(QStringLiteral("main"));
    }
}

void TessulApp::present() {
    if (trayShown_) {
        // showAt() and not toggle(), so that a repeated request leaves the panel open. An empty
        // geometry makes the panel go by the pointer.
        panel_->showAt(tray_->icon()->geometry());
    } else {
        windows_->open(QStringLiteral("main"));
    }
}

void TessulApp::open(const QStringList& files) {
    if (files.isEmpty()) {
        present();
        return;
    }
    // The Studio first, so that it is there to show what an import reports.
    windows_->open(QStringLiteral("studio"));
    for (const QString& file : files) {
        model_->importBoard(std::filesystem::path(QFile::encodeName(file).toStdString()));
    }
}

void TessulApp::Hooks::installStrayKeyGuard(AppModel&) {
    StrayKeyGuard::install();
}

void TessulApp::Hooks::selfTest(AppModel& model) {
    SelfTest::run(model, app_.options_.selfTestMic);
}

void TessulApp::Hooks::snapshotIfAsked(AppModel& model) {
    // The pictures are written from a timer, so the main loop is running by then and exit() ends
    // it with the status: 0 when all were written, else 1.
    Snapshot::runIfAsked(model, *app_.windows_, app_.options_.snapshot,
                         [](int status) { QCoreApplication::exit(status); });
}

} // namespace tessul
