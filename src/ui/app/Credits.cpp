/*
 * Joins the fixed preamble to the model's credits and shows the result in a heap-allocated message
 * box that outlives the call.
 */
#include "ui/app/Credits.h"

#include "app/AppModel.h"

#include <QMessageBox>

namespace tessul {

QString creditsMessage(const QString& credits) {
    // Most packs are synthesised, so the preamble promises no recordings.
    return QStringLiteral("Tessul's sounds come from these keyboards:\n\n") + credits;
}

QMessageBox* showCredits(const AppModel& model, QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Sound credits"),
                                QStringLiteral("Sound credits"), QMessageBox::Ok, parent);
    box->setInformativeText(creditsMessage(model.credits()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns without waiting for an answer, unlike exec(), so the box must not live on the
    // stack.
    box->open();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace tessul
