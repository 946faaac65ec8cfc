// The body page of the processing chain card: how much the board rings, the button
// that takes the board's own resonances while the chain has none, and one row per
// resonance.
#pragma once

#include "core/ChainParams.h"

#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace tessul {

class AppModel;
class ChainSlider;
class ResonanceRow;

class BodyEditor : public QWidget {
    Q_OBJECT
public:
    explicit BodyEditor(AppModel& model, QWidget* parent = nullptr);

    // In place; the resonance rows are made anew only when their count changes.
    void sync(const ChainParams& chain);

    ChainSlider* mixSlider() const { return mix_; }
    QPushButton* boardResonancesButton() const { return useBoard_; }
    const std::vector<ResonanceRow*>& rows() const { return rows_; }

private:
    // Changes the resonance at `index` when the list still has one there.
    void editMode(std::size_t index, double decayMs);
    void removeMode(std::size_t index);

    AppModel& model_;
    ChainSlider* mix_;
    QPushButton* useBoard_;
    QVBoxLayout* column_;
    std::vector<ResonanceRow*> rows_;
};

} // namespace tessul
