/*
 * Fills a plain background with one centred label in the secondary text colour, under the object
 * name the caller gives.
 */
#include "ui/app/PlaceholderView.h"

#include "ui/controls/ElidedLabel.h"

#include <QVBoxLayout>

namespace tessul {

PlaceholderView::PlaceholderView(const char* viewName, const QString& text, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QString::fromLatin1(viewName));
    setAutoFillBackground(true);
    auto* label = new ElidedLabel(text);
    label->setTextStyle(TextStyle::title3);
    label->setRole(ColorRole::secondaryText);
    label->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    // Adding the label to the layout also makes this widget its parent and owner.
    column->addWidget(label);
}

} // namespace tessul
