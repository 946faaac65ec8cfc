/*
 * Builds each control without a parent, so the caller must place it in a layout or own it. Each is
 * filled from the model first, then kept current by the model's signals, while clicks go back to
 * the model or the application.
 */
#include "ui/menu/PanelControls.h"

#include "app/AppModel.h"
#include "ui/app/InputMonitoringHelp.h"
#include "ui/controls/Switch.h"
#include "ui/menu/StatusStrip.h"

#include <QCoreApplication>
#include <QToolButton>

namespace tessul {

Switch* makeSoundsSwitch(AppModel& model) {
    auto* toggle = new Switch;
    toggle->setAccessibleName(QStringLiteral("Sounds on"));
    toggle->setToolTip(QStringLiteral("Sounds on or off (Alt+Super+K)"));
    toggle->setChecked(model.soundsOn());
    // `clicked` comes only from a click, not from setChecked(), so the model's update below cannot
    // loop back here.
    QObject::connect(toggle, &Switch::clicked, &model,
                     [&model](bool on) { model.setSoundsOn(on); });
    QObject::connect(&model, &AppModel::soundsOnChanged, toggle,
                     [&model, toggle] { toggle->setChecked(model.soundsOn()); });
    return toggle;
}

StatusStrip* makeStatusStrip(AppModel& model) {
    auto* strip = new StatusStrip;
    // The strip takes all three states at once, so a change in one rereads them all.
    const auto sync = [&model, strip] {
        strip->show(model.tapState(), model.silence(), model.soundServerMissing());
    };
    // The signals tell only of later changes; this shows the present state.
    sync();
    QObject::connect(&model, &AppModel::tapStateChanged, strip, sync);
    QObject::connect(&model, &AppModel::silenceChanged, strip, sync);
    QObject::connect(&model, &AppModel::soundServerMissingChanged, strip, sync);
    // A window of its own: the panel may be a popup that closes when the alert comes up.
    QObject::connect(strip, &StatusStrip::fixClicked, strip, [] { showInputMonitoringHelp(); });
    QObject::connect(strip, &StatusStrip::relaunchClicked, &model, [&model] { model.relaunch(); });
    return strip;
}

QToolButton* makeQuitButton() {
    auto* quit = new QToolButton;
    quit->setText(QStringLiteral("Quit"));
    quit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    quit->setAutoRaise(true);
    // Without focus, a typed Space cannot press it.
    quit->setFocusPolicy(Qt::NoFocus);
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QToolButton::clicked, quit, [] { QCoreApplication::quit(); });
    return quit;
}

} // namespace tessul
