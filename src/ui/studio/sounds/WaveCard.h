// The Sounds page's picture of the stroke being edited: which stroke and how many
// variations, over the model's medium-velocity render of it, or, for a release the
// sound does not have, the hint that turns one on.
#pragma once

#include "ui/controls/Card.h"

#include <vector>

namespace tessul {

class ElidedLabel;
class Waveform;
struct SoundSpec;

class WaveCard : public Card {
    Q_OBJECT
public:
    explicit WaveCard(QWidget* parent = nullptr);

    void sync(const SoundSpec& sound, bool release);
    void setWave(const std::vector<float>& wave);

    ElidedLabel* strokeText() const { return stroke_; }
    ElidedLabel* variationsText() const { return variations_; }
    ElidedLabel* hint() const { return hint_; }
    Waveform* waveform() const { return wave_; }

private:
    ElidedLabel* stroke_;
    ElidedLabel* variations_;
    ElidedLabel* hint_;
    Waveform* wave_;
};

} // namespace tessul
