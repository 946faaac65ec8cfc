/*
 * Shows one stroke of a sound as a caption row above either a waveform or a hint. The sync method
 * sets the captions and chooses between the two, while setWave only passes samples on and changes
 * neither captions nor visibility.
 */
#include "ui/studio/sounds/WaveCard.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Waveform.h"
#include "ui/studio/sounds/SoundPreview.h"
#include "ui/theme/NumberText.h"

#include <QBoxLayout>
#include <QHBoxLayout>

namespace tessul {

WaveCard::WaveCard(QWidget* parent)
    : Card(std::nullopt, std::nullopt, parent), stroke_(new ElidedLabel({}, this)),
      variations_(new ElidedLabel({}, this)),
      hint_(new ElidedLabel(QStringLiteral("Keys are silent when they come up. Turn the release on "
                                           "to give this sound one."),
                            this)),
      wave_(new Waveform(this)) {
    for (ElidedLabel* text : {stroke_, variations_}) {
        text->setTextStyle(TextStyle::caption);
        text->setRole(ColorRole::secondaryText);
    }
    variations_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(stroke_);
    top->addStretch(1);
    top->addWidget(variations_);

    hint_->setTextStyle(TextStyle::callout);
    hint_->setRole(ColorRole::secondaryText);
    hint_->setAlignment(Qt::AlignCenter);
    // At least 90 pixels here against the waveform's fixed 96 keeps the card's height nearly
    // steady when one replaces the other.
    hint_->setMinimumHeight(90);
    hint_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    wave_->setRole(ColorRole::accent);
    wave_->setFixedHeight(96);

    contentLayout()->setSpacing(10);
    contentLayout()->addLayout(top);
    contentLayout()->addWidget(hint_);
    contentLayout()->addWidget(wave_);
}

// One answer from missingRelease drives both visibilities, so exactly one of hint and waveform is
// left on. Before the first call neither has been hidden and the captions are empty.
void WaveCard::sync(const SoundSpec& sound, bool release) {
    stroke_->setText(release ? QStringLiteral("Release") : QStringLiteral("Press"));
    variations_->setText(
        cText("medium press · %lld variations", static_cast<long long>(sound.variations)));
    const bool silent = missingRelease(sound, release);
    hint_->setVisible(silent);
    wave_->setVisible(!silent);
}

void WaveCard::setWave(const std::vector<float>& wave) {
    wave_->setSamples(wave);
}

} // namespace tessul
