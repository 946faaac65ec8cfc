// The "Processing chain" card of the Sounds page: a row of chips naming the chain's
// modules in the order the sound passes through them (with the variation count
// apart), and the editor of the chosen module. Every edit goes to the stroke being
// edited; the controls that end a gesture play the result.
#pragma once

#include "ui/controls/Card.h"
#include "ui/studio/sounds/ChainModule.h"

#include "core/Board.h"

#include <array>
#include <map>

namespace tessul {

class AppModel;
class BodyEditor;
class ChainSlider;
class Chip;
class Stepper;
class ToneEditor;

class ChainCard : public Card {
    Q_OBJECT
public:
    explicit ChainCard(AppModel& model, QWidget* parent = nullptr);

    // In place: the values of `stroke`'s chain and the sound's variation count.
    void sync(const SoundSpec& sound, const StrokeSpec& stroke);
    // Shows `module`'s chip as on and its editor.
    void setModule(ChainModule module);
    ChainModule module() const { return module_; }

    Chip* chip(ChainModule module) const;
    QWidget* editor(ChainModule module) const;
    ToneEditor* toneEditor() const { return tone_; }
    BodyEditor* bodyEditor() const { return body_; }
    Stepper* variationsStepper() const { return variations_; }
    // Every slider bound to a number of the chain, tone and body ones included.
    ChainSlider* slider(const QString& title) const;

signals:
    // A chip was clicked; the page decides what is shown.
    void moduleChosen(tessul::ChainModule module);

private:
    static constexpr std::size_t moduleCount = allCases<ChainModule>().size();

    QWidget* sliderPage(std::initializer_list<ChainSlider*> sliders);

    ChainModule module_ = ChainModule::tone;
    std::array<Chip*, moduleCount> chips_{};
    std::array<QWidget*, moduleCount> editors_{};
    ToneEditor* tone_;
    BodyEditor* body_;
    Stepper* variations_;
    std::vector<ChainSlider*> plainSliders_; // the ones of no editor class of their own
};

} // namespace tessul
