// The "Character" card of the Sounds page: the sound's own depth, snap, ring and size,
// each a slider between two words. A drag writes the sound at every step and plays it
// once, when it ends; the board's own character is never touched here.
#pragma once

#include "ui/controls/Card.h"

#include "core/Character.h"

#include <array>

namespace tessul {

class AppModel;
class WordSlider;
struct SoundSpec;

class CharacterCard : public Card {
    Q_OBJECT
public:
    explicit CharacterCard(AppModel& model, QWidget* parent = nullptr);

    void sync(const SoundSpec& sound);

    WordSlider* depthSlider() const { return sliders_[0]; }
    WordSlider* snapSlider() const { return sliders_[1]; }
    WordSlider* ringSlider() const { return sliders_[2]; }
    WordSlider* sizeSlider() const { return sliders_[3]; }

private:
    using Field = double Character::*;
    static constexpr std::array<Field, 4> fields = {&Character::depth, &Character::snap,
                                                    &Character::ring, &Character::size};

    WordSlider* slider(AppModel& model, const QString& title, const QString& low,
                       const QString& high, Field field);

    std::array<WordSlider*, 4> sliders_{};
};

} // namespace tessul
