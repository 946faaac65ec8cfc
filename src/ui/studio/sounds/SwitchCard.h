// The "Switch" card of the Sounds page: the parts of the sound's switches, whether
// they are still the ones it was recorded with, and the way back to those. Each
// choice is one edit of the sound and plays it; the way back plays nothing.
#pragma once

#include "ui/controls/Card.h"

namespace tessul {

class AppModel;
class CheckBox;
class LinkButton;
class PartPicker;
struct SoundSpec;

class SwitchCard : public Card {
    Q_OBJECT
public:
    explicit SwitchCard(AppModel& model, QWidget* parent = nullptr);

    void sync(const SoundSpec& sound);

    PartPicker* typePicker() const { return type_; }
    PartPicker* housingPicker() const { return housing_; }
    PartPicker* lubePicker() const { return lube_; }
    PartPicker* springPicker() const { return spring_; }
    CheckBox* filmsToggle() const { return films_; }
    LinkButton* backButton() const { return back_; }
    // "as recorded" or "changed", as the card's corner shows it.
    const QString& mark() const { return mark_; }

private:
    PartPicker* type_;
    PartPicker* housing_;
    PartPicker* lube_;
    PartPicker* spring_;
    CheckBox* films_;
    LinkButton* back_;
    QString mark_;
};

} // namespace tessul
