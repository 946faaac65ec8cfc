/*
 * Builds a form row in one of two shapes, both on the margins, spacing and least height from
 * rowLayout. A row made of a lone widget has no label: label() is null there, and trailing() gives
 * the widget.
 */
#include "ui/controls/FormRow.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/FormSection.h"

#include <QHBoxLayout>

namespace tessul {

namespace {
// A minimum, not a fixed height: content taller than 32 - 2 * 6 = 20 makes the row grow.
constexpr int rowHeight = 32;
constexpr int verticalPadding = 6;

QHBoxLayout* rowLayout(QWidget* row) {
    // Built with the row as its parent, the layout is installed on it and owned by it.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(FormSection::inset, verticalPadding, FormSection::inset,
                               verticalPadding);
    layout->setSpacing(12);
    row->setMinimumHeight(rowHeight);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return layout;
}
} // namespace

FormRow::FormRow(const QString& label, QWidget* trailing, QWidget* parent)
    : QWidget(parent), label_(new ElidedLabel(label, this)), trailing_(trailing) {
    QHBoxLayout* layout = rowLayout(this);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stretch hands the free width to the label, which keeps the trailing widget at the right
    // edge.
    layout->addWidget(label_, 1);
    if (trailing_) {
        layout->addWidget(trailing_, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
}

FormRow::FormRow(QWidget* only, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), trailing_(only) {
    QHBoxLayout* layout = rowLayout(this);
    if (alignment) {
        layout->addWidget(only, 0, alignment | Qt::AlignVCenter);
    } else {
        layout->addWidget(only, 1);
    }
}

} // namespace tessul
