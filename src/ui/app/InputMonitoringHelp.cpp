/*
 * Builds a heap-allocated message box around the text that KeyTap returns and shows it without
 * blocking the caller.
 */
#include "ui/app/InputMonitoringHelp.h"

#include "app/KeyTap.h"

#include <QMessageBox>

namespace tessul {

QMessageBox* showInputMonitoringHelp(QWidget* parent) {
    auto* box =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Let Tessul hear your keys"),
                        QStringLiteral("Let Tessul hear your keys"), QMessageBox::Ok, parent);
    box->setInformativeText(QString::fromStdString(KeyTap::requestAccess()));
    // The command is for copying into a terminal.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The returned pointer dangles once the user dismisses the alert, so a caller that keeps it
    // must track it, with a QPointer for example.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace tessul
