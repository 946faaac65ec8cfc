// The Studio's Sounds page: one sound of the current board, the one the model's
// editingSoundID names, with its name, its press and release strokes, the picture of
// the stroke being edited, its layers, its processing chain (behind the page's own
// "Advanced"), its switch parts and its character. It shows the model and writes every
// change of the sound through the model's sound and stroke edits; it keeps no copy of
// the sound between two redraws.
#pragma once

#include "ui/studio/sounds/ChainModule.h"

#include <QWidget>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tessul {

class AdvancedButton;
class AppModel;
class ChainCard;
class CharacterCard;
class ElidedLabel;
class LayersCard;
class SoundHeader;
class StrokeSelector;
class SwitchCard;
class WaveCard;

class SoundsView : public QWidget {
    Q_OBJECT
public:
    explicit SoundsView(AppModel& model, QWidget* parent = nullptr);

    // Page state, never saved: both start again whenever the page is made anew.
    bool advanced() const { return advanced_; }
    ChainModule module() const { return module_; }

    // Whether the page shows a sound (else only "This board has no sounds.").
    bool showsSound() const;

    SoundHeader* header() const { return header_; }
    StrokeSelector* strokeSelector() const { return selector_; }
    WaveCard* waveCard() const { return wave_; }
    LayersCard* layersCard() const { return layers_; }
    // Made the first time Advanced is turned on; null before.
    ChainCard* chainCard() const { return chain_; }
    SwitchCard* switchCard() const { return switch_; }
    CharacterCard* characterCard() const { return character_; }
    AdvancedButton* advancedButton() const { return advancedButton_; }
    ElidedLabel* emptyText() const { return empty_; }
    QScrollArea* leftColumn() const { return left_; }
    QScrollArea* rightColumn() const { return right_; }

private:
    void sync();
    void setAdvanced(bool on);
    void chooseModule(ChainModule module);
    void switchRelease(bool on);

    AppModel& model_;
    bool advanced_ = false;
    ChainModule module_ = ChainModule::tone;

    QStackedLayout* pages_;
    QWidget* content_;
    ElidedLabel* empty_;
    QScrollArea* left_;
    QScrollArea* right_;
    QVBoxLayout* leftStack_;
    SoundHeader* header_;
    StrokeSelector* selector_;
    WaveCard* wave_;
    LayersCard* layers_;
    ChainCard* chain_ = nullptr;
    SwitchCard* switch_;
    CharacterCard* character_;
    AdvancedButton* advancedButton_;
};

} // namespace tessul
