// The tone page of the processing chain card: the equaliser presets and "Flat", one
// slider per band in whole decibels, and the two cut filters.
#pragma once

#include "core/ChainParams.h"
#include "core/Equalizer.h"

#include <QWidget>

#include <array>

class QMenu;
class QPushButton;

namespace tessul {

class AppModel;
class ChainSlider;
class ElidedLabel;
class LinkButton;
class Slider;

class ToneEditor : public QWidget {
    Q_OBJECT
public:
    explicit ToneEditor(AppModel& model, QWidget* parent = nullptr);

    void sync(const ChainParams& chain);

    // The band's gain as it is stored: the slider's value rounded to the nearest
    // whole decibel, halves away from zero (never -0).
    static float bandGain(double sliderValue);

    QPushButton* presetsButton() const { return presets_; }
    QMenu* presetsMenu() const { return presetsMenu_; }
    LinkButton* flatButton() const { return flat_; }
    Slider* bandSlider(Equalizer::Band band) const;
    ElidedLabel* bandText(Equalizer::Band band) const;
    ChainSlider* cutRumble() const { return rumble_; }
    ChainSlider* cutHighs() const { return highs_; }

private:
    static constexpr std::size_t bandCount = 5;

    QPushButton* presets_;
    QMenu* presetsMenu_;
    LinkButton* flat_;
    std::array<Slider*, bandCount> bands_{};
    std::array<ElidedLabel*, bandCount> bandTexts_{};
    ChainSlider* rumble_;
    ChainSlider* highs_;
};

} // namespace tessul
