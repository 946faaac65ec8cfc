/*
 * Joins three sources into one icon: the model's state picks the picture, TrayHosts decides
 * whether the icon shows, and clicks go to the panel or the menu. The icon is made late, by
 * follow(), once a tray exists, so the other methods must allow for a null icon_.
 */
#include "ui/app/TrayIcon.h"

#include "app/AppModel.h"
#include "ui/app/PanelWindow.h"
#include "ui/app/Windows.h"

#include <QCoreApplication>

namespace tessul {

TrayIcon::TrayIcon(AppModel& model, PanelWindow& panel, Windows& windows, QObject* parent)
    : QObject(parent), model_(model), panel_(panel) {
    makeMenu(windows);
    connect(&model_, &AppModel::tapStateChanged, this, &TrayIcon::sync);
    connect(&model_, &AppModel::silenceChanged, this, &TrayIcon::sync);
    connect(&model_, &AppModel::soundsOnChanged, this, &TrayIcon::sync);
    // Set before follow(), which may make the icon at once from state_. The direct call to
    // follow() is needed because TrayHosts does not report what holds at start.
    state_ = trayState(model_.tapState() == TapState::listening, model_.silence().has_value());
    connect(&hosts_, &TrayHosts::changed, this, &TrayIcon::follow);
    follow();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::makeMenu(Windows& windows) {
    // The panel's own words for its main actions.
    sounds_ = menu_.addAction(QStringLiteral("Sounds on"));
    sounds_->setCheckable(true);
    sounds_->setChecked(model_.soundsOn());
    // triggered comes from the user's choice and not from setChecked(), so sync() can write the
    // tick without calling back into the model.
    connect(sounds_, &QAction::triggered, this, [this](bool on) { model_.setSoundsOn(on); });
    menu_.addSeparator();
    connect(menu_.addAction(QStringLiteral("Open Tessul…")), &QAction::triggered, this,
            [&windows] { windows.openEveryday(); });
    connect(menu_.addAction(QStringLiteral("Settings…")), &QAction::triggered, this,
            [&windows] { windows.open(QStringLiteral("settings")); });
    menu_.addSeparator();
    connect(menu_.addAction(QStringLiteral("Quit")), &QAction::triggered, this,
            [] { QCoreApplication::quit(); });
}

void TrayIcon::makeIcon() {
    statusNotifierIcon_ = hosts_.statusNotifier();
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setToolTip(QStringLiteral("Tessul"));
    icon_->setIcon(trayIcon(state_));
    // The icon does not own the menu. menu_ is declared before icon_ and therefore outlives it.
    icon_->setContextMenu(&menu_);
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A right click opens the menu by itself; a double click is two clicks.
                if (reason == QSystemTrayIcon::Trigger) {
                    panel_.toggle(icon_->geometry());
                }
            });
}

void TrayIcon::follow() {
    if (!icon_ && (hosts_.statusNotifier() || hosts_.xembed())) {
        makeIcon();
    }
    // Only the kind settled at creation counts: an icon made for a StatusNotifier host stays
    // hidden when just an XEmbed tray is left.
    const bool shown = icon_ && (statusNotifierIcon_ ? hosts_.statusNotifier() : hosts_.xembed());
    if (shown == shown_) {
        return;
    }
    // icon_ is set here: a difference means the icon is shown now or was shown before, and it is
    // never dropped.
    shown_ = shown;
    // Shown again, the icon registers with the new host or docks in the new tray.
    icon_->setVisible(shown);
    if (!shown) {
        panel_.hide();
    }
    emit shownChanged(shown);
}

void TrayIcon::sync() {
    sounds_->setChecked(model_.soundsOn());
    const TrayState state =
        trayState(model_.tapState() == TapState::listening, model_.silence().has_value());
    if (state != state_) {
        state_ = state;
        if (icon_) {
            icon_->setIcon(trayIcon(state_));
        }
    }
}

} // namespace tessul
