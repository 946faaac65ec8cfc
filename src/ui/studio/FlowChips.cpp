/*
 * Builds one chip per row of a fixed table and ties both to the model's selection. A click only
 * sets the selection; selectionChanged then runs sync, which compares every row with it. Chip i
 * belongs to row i throughout, so the table and chips_ must keep the same length.
 */
#include "ui/studio/FlowChips.h"

#include "app/AppModel.h"
#include "ui/controls/Chip.h"
#include "ui/studio/FlowLayout.h"

namespace tessul {

namespace {
constexpr int chipSpacing = 6;
} // namespace

const std::array<FlowChips::Entry, 10>& FlowChips::entries() {
    // Built on the first call and shared from then on, so the references handed out stay valid.
    static const std::array<Entry, 10> table = {{
        {"All", KeySelection::all()},
        {"Alphas", KeySelection::group(KeyGroup::alphas)},
        {"Numbers", KeySelection::group(KeyGroup::numbers)},
        {"Modifiers", KeySelection::group(KeyGroup::modifiers)},
        {"Stabilisers", KeySelection::stabilisers()},
        {"Space", KeySelection::group(KeyGroup::space)},
        {"Enter", KeySelection::group(KeyGroup::enter)},
        {"Backspace", KeySelection::group(KeyGroup::backspace)},
        {"Arrows", KeySelection::group(KeyGroup::arrows)},
        {"Function row", KeySelection::group(KeyGroup::function)},
    }};
    return table;
}

FlowChips::FlowChips(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* flow = new FlowLayout(chipSpacing, this);
    for (std::size_t i = 0; i < entries().size(); ++i) {
        auto* chip = new Chip(QString::fromUtf8(entries()[i].title), this);
        flow->addWidget(chip);
        chips_[i] = chip;
        connect(chip, &Chip::clicked, this,
                [this, i] { model_.setSelection(entries()[i].selection); });
    }
    connect(&model_, &AppModel::selectionChanged, this, &FlowChips::sync);
    sync();
}

// The match is exact, including case; an unknown title gives null.
Chip* FlowChips::chipTitled(const QString& title) const {
    for (Chip* chip : chips_) {
        if (chip->text() == title) {
            return chip;
        }
    }
    return nullptr;
}

void FlowChips::sync() {
    for (std::size_t i = 0; i < entries().size(); ++i) {
        // A selection that equals no row leaves all ten chips off.
        chips_[i]->setOn(model_.selection() == entries()[i].selection);
    }
}

} // namespace tessul
