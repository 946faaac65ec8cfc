// The tray panel's sounds switch, status strip and "Quit", each bound to the model on its own,
// so that the main window can carry them where no tray shows the panel.
#pragma once

class QToolButton;

namespace tessul {

class AppModel;
class StatusStrip;
class Switch;

// The switch "Sounds on": it shows the model's sounds and a click sets them.
Switch* makeSoundsSwitch(AppModel& model);

// The strip that says whether the keys are heard; "Fix…" opens the help on letting
// Tessul hear them, "Relaunch" starts Tessul again.
StatusStrip* makeStatusStrip(AppModel& model);

// "Quit" as plain text (a tool button, which has no minimum width), also on Ctrl+Q;
// the view gives it its colour.
QToolButton* makeQuitButton();

} // namespace tessul
