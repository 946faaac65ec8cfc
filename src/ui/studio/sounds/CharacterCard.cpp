/*
 * Four sliders from -1 to 1 each write one member of the sound's character through the model, and
 * sync puts the stored values back. Slider and member are matched by position alone.
 */
#include "ui/studio/sounds/CharacterCard.h"

#include "app/AppModel.h"
#include "ui/controls/WordSlider.h"
#include "ui/studio/sounds/SoundPreview.h"

#include <QBoxLayout>

namespace tessul {

CharacterCard::CharacterCard(AppModel& model, QWidget* parent)
    : Card(QStringLiteral("Character"), std::nullopt, parent) {
    // This order must match the fields array and the header's accessors: index 0 is depth, 3 is
    // size. Swapping two entries would make sync show one value on the other's slider.
    sliders_ = {
        slider(model, QStringLiteral("Depth"), QStringLiteral("thin"), QStringLiteral("deep"),
               &Character::depth),
        slider(model, QStringLiteral("Snap"), QStringLiteral("soft"), QStringLiteral("sharp"),
               &Character::snap),
        slider(model, QStringLiteral("Ring"), QStringLiteral("dead"), QStringLiteral("ringing"),
               &Character::ring),
        slider(model, QStringLiteral("Size"), QStringLiteral("small keycap"),
               QStringLiteral("big keycap"), &Character::size),
    };
    contentLayout()->setSpacing(10);
    for (WordSlider* s : sliders_) {
        contentLayout()->addWidget(s);
    }
}

WordSlider* CharacterCard::slider(AppModel& model, const QString& title, const QString& low,
                                  const QString& high, Field field) {
    auto* s = new WordSlider(title, low, high, -1, 1, this);
    s->setObjectName(title);
    s->slider()->setAccessibleName(title);
    // The member pointer is captured by value, since the parameter is gone by the time the slider
    // moves.
    connect(s, &WordSlider::edited, this, [&model, field](double v) {
        model.editSound([&](SoundSpec& sound) { sound.character.*field = v; });
    });
    connect(s, &WordSlider::released, this, [&model] { playSoundPreview(model); });
    return s;
}

// Reads each value through the same index as its slider.
void CharacterCard::sync(const SoundSpec& sound) {
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        sliders_[i]->setValue(sound.character.*fields[i]);
    }
}

} // namespace tessul
