// The sound credits alert: where the packs' sounds come from, one pack a paragraph.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace tessul {

class AppModel;

// The alert's text under its title: the preamble, a blank line and `credits`.
QString creditsMessage(const QString& credits);

// Opens the "Sound credits" alert in front of the other applications and returns at
// once; the alert deletes itself when dismissed.
QMessageBox* showCredits(const AppModel& model, QWidget* parent = nullptr);

} // namespace tessul
