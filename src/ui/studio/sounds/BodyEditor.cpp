/*
 * Edits the body part of the current stroke's chain: each control writes through the model's
 * editStroke, and sync brings the widgets in line with the chain it is given. Rows are matched to
 * resonances by position, so each row's handlers carry its index.
 */
#include "ui/studio/sounds/BodyEditor.h"

#include "app/AppModel.h"
#include "ui/studio/sounds/ChainSlider.h"
#include "ui/studio/sounds/ChainTexts.h"
#include "ui/studio/sounds/ResonanceRow.h"
#include "ui/studio/sounds/SoundPreview.h"

#include "core/Parts.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tessul {

BodyEditor::BodyEditor(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model),
      mix_(new ChainSlider(model, QStringLiteral("How much the board rings"), 0, 1,
                           &ChainParams::bodyMix, &ChainTexts::percent, this)),
      useBoard_(new QPushButton(QStringLiteral("Use this board's resonances"), this)),
      column_(new QVBoxLayout(this)) {
    useBoard_->setFocusPolicy(Qt::NoFocus);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    column_->addWidget(mix_);
    column_->addWidget(useBoard_, 0, Qt::AlignLeft);

    connect(useBoard_, &QPushButton::clicked, this, [this] {
        // The board's parts as they are now, not the ones it was recorded with.
        const std::vector<DSP::Mode> modes = Parts::modes(model_.board().build);
        model_.editStroke([&](StrokeSpec& s) {
            s.chain.bodyModes = modes;
            // At a mix of 0 the new resonances would not be heard, so it is raised to 0.3. Any
            // other mix, such as 0.5, is kept.
            if (s.chain.bodyMix == 0) {
                s.chain.bodyMix = 0.3;
            }
        });
        // Comes after the edit, so that the preview has the new resonances to play.
        playSoundPreview(model_);
    });
}

void BodyEditor::sync(const ChainParams& chain) {
    mix_->sync(chain);
    useBoard_->setVisible(chain.bodyModes.empty());
    // A changed decay leaves the count alone, so the row being clicked survives. Removing one of
    // three resonances makes two new rows, whose handlers carry the new indexes.
    if (rows_.size() != chain.bodyModes.size()) {
        for (ResonanceRow* row : rows_) {
            // Later: the click that removed a resonance may still be running in its row.
            row->hide();
            column_->removeWidget(row);
            row->deleteLater();
        }
        rows_.clear();
        for (std::size_t i = 0; i < chain.bodyModes.size(); ++i) {
            auto* row = new ResonanceRow(this);
            connect(row, &ResonanceRow::decayStepped, this,
                    [this, i](double decayMs) { editMode(i, decayMs); });
            connect(row, &ResonanceRow::removePressed, this, [this, i] { removeMode(i); });
            column_->addWidget(row);
            row->show();
            rows_.push_back(row);
        }
    }
    // Runs for kept and new rows alike; by now there are as many rows as resonances.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->sync(chain.bodyModes[i]);
    }
}

void BodyEditor::editMode(std::size_t index, double decayMs) {
    model_.editStroke([&](StrokeSpec& s) {
        // The list may have become shorter since the row was made, and an index past its end
        // changes nothing.
        if (index < s.chain.bodyModes.size()) {
            s.chain.bodyModes[index].decayMs = decayMs;
        }
    });
}

void BodyEditor::removeMode(std::size_t index) {
    model_.editStroke([&](StrokeSpec& s) {
        if (index < s.chain.bodyModes.size()) {
            s.chain.bodyModes.erase(s.chain.bodyModes.begin() + static_cast<std::ptrdiff_t>(index));
        }
    });
}

} // namespace tessul
