// How to let Tessul hear the keys: Linux has no permission prompt, so the alert says
// which group to join and that the change needs a new login.
#pragma once

class QMessageBox;
class QWidget;

namespace tessul {

// Opens the alert and returns at once; it deletes itself when dismissed.
QMessageBox* showInputMonitoringHelp(QWidget* parent = nullptr);

} // namespace tessul
