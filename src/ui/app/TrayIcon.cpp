/*
 * Keeps the tray icon in step with the model. Both model signals lead to sync, which works out one
 * state from the tap state and the silence and swaps the icon only when that state differs. Clicks
 * go the other way, to the panel.
 */
#include "ui/app/TrayIcon.h"

#include "app/AppModel.h"
#include "ui/app/PanelWindow.h"

namespace tessul {

TrayIcon::TrayIcon(AppModel& model, PanelWindow& panel, QObject* parent)
    : QObject(parent), model_(model), panel_(panel) {
    icon_.setToolTip(QStringLiteral("Tessul"));
    connect(&model_, &AppModel::tapStateChanged, this, &TrayIcon::sync);
    connect(&model_, &AppModel::silenceChanged, this, &TrayIcon::sync);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // The panel is all there is: any click on the icon opens it.
                if (reason != QSystemTrayIcon::Unknown) {
                    panel_.toggle(icon_.geometry());
                }
            });
    // The signals report only later changes, so the first state is read here. The icon is set
    // without a comparison, as a state equal to the default would otherwise leave it unset.
    state_ = trayState(model_.tapState() == TapState::listening, model_.silence().has_value());
    icon_.setIcon(trayIcon(state_));
}

void TrayIcon::sync() {
    const TrayState state =
        trayState(model_.tapState() == TapState::listening, model_.silence().has_value());
    if (state != state_) {
        state_ = state;
        icon_.setIcon(trayIcon(state_));
    }
}

} // namespace tessul
