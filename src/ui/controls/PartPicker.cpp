/*
 * Puts a title and a pop-up menu in one row and passes the menu's picks on as its own signal.
 */
#include "ui/controls/PartPicker.h"

#include "ui/controls/ElidedLabel.h"

#include <QHBoxLayout>

namespace tessul {

PartPicker::PartPicker(const QString& title, const QStringList& labels, QWidget* parent)
    : QWidget(parent), menu_(new PopUpMenu(this)) {
    auto* titleLabel = new ElidedLabel(title, this);
    titleLabel->setTextStyle(TextStyle::callout);
    titleLabel->setRole(ColorRole::secondaryText);
    // One fixed width for the title makes the menus of stacked pickers start at the same x.
    titleLabel->setFixedWidth(74);
    menu_->setFont(textFont(TextStyle::callout));
    menu_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    menu_->setLabels(labels);
    // The title is drawn by a separate label, so the menu carries it as its name for screen
    // readers.
    menu_->setAccessibleName(title);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(titleLabel);
    row->addWidget(menu_, 1);
    connect(menu_, &PopUpMenu::picked, this, &PartPicker::picked);
}

} // namespace tessul
