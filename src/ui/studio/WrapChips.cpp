/*
 * Lays the chips out once, in fixed rows, and passes clicks on as indexes without changing any
 * chip itself.
 */
#include "ui/studio/WrapChips.h"

#include "ui/controls/Chip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessul {

namespace {
constexpr int chipSpacing = 6;
} // namespace

WrapChips::WrapChips(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(chipSpacing);
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < titles.size(); ++i) {
        // Seven titles make rows of 0 to 2, 3 to 5, and 6 alone.
        if (i % perRow == 0) {
            row = new QHBoxLayout;
            row->setSpacing(chipSpacing);
            rows->addLayout(row);
        }
        auto* chip = new Chip(titles[i], this);
        connect(chip, &Chip::clicked, this, [this, i] { emit toggled(i); });
        row->addWidget(chip, 0, Qt::AlignVCenter);
        chips_.push_back(chip);
        // The stretch closes a full row or the last one, keeping its chips at the left instead of
        // spread out.
        if (i % perRow == perRow - 1 || i == titles.size() - 1) {
            row->addStretch(1);
        }
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WrapChips::setOn(int index, bool on) {
    // The index must be from 0 to count() - 1; chip() does not check it.
    chip(index)->setOn(on);
}

bool WrapChips::isOn(int index) const {
    return chip(index)->isOn();
}

} // namespace tessul
