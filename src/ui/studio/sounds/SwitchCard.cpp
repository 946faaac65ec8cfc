/*
 * Edits the switch parts of the sound through four pickers and a check box. A choice is written to
 * the model first and then played, so the preview is of the new parts. The card does not update
 * itself after a choice; it shows what the next sync brings. That sync also compares the parts
 * with the recorded ones to decide the card's mark and whether the way back is shown.
 */
#include "ui/studio/sounds/SwitchCard.h"

#include "app/AppModel.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/Options.h"
#include "ui/controls/PartPicker.h"
#include "ui/studio/sounds/SoundPreview.h"

#include <QBoxLayout>

namespace tessul {

namespace {

// A picker over every case of E, whose choice sets one member of the sound's switch
// and plays the sound.
template <typename E>
PartPicker* switchPicker(AppModel& model, const QString& title, E SwitchParts::*field,
                         QWidget* parent) {
    // Static, so one table per enum type serves its pickers and is still there when the lambda
    // below runs, long after this function has returned.
    static const Options<E> options = enumOptions<E>();
    auto* picker = new PartPicker(title, options.labels, parent);
    picker->setObjectName(title);
    // The card is the context object, so the connection ends with it; the model is held by
    // reference and has to outlive the card.
    QObject::connect(picker, &PartPicker::picked, parent, [&model, field](int index) {
        const E value = options.at(index);
        // The member pointer picks the field to write, which lets one function serve type,
        // housing, lube and spring.
        model.editSound([&](SoundSpec& s) { s.switchParts.*field = value; });
        playSoundPreview(model);
    });
    return picker;
}

// The reverse of the at() call in the picker: it turns a stored value into the row to select,
// using the same order of options.
template <typename E> int indexIn(E value) {
    return enumOptions<E>().indexOf(value);
}

} // namespace

SwitchCard::SwitchCard(AppModel& model, QWidget* parent)
    : Card(QStringLiteral("Switch"), QStringLiteral("as recorded"), parent),
      type_(switchPicker(model, QStringLiteral("Type"), &SwitchParts::type, this)),
      housing_(switchPicker(model, QStringLiteral("Housing"), &SwitchParts::housing, this)),
      lube_(switchPicker(model, QStringLiteral("Lube"), &SwitchParts::lube, this)),
      spring_(switchPicker(model, QStringLiteral("Spring"), &SwitchParts::spring, this)),
      films_(new CheckBox(QStringLiteral("Switch films"), this)),
      back_(new LinkButton(QStringLiteral("Back to as recorded"), TextStyle::caption, this)) {

    contentLayout()->setSpacing(10);
    // The casts give the list a single element type; a braced list of different pointer types
    // would not compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(type_), static_cast<QWidget*>(housing_),
                       static_cast<QWidget*>(lube_), static_cast<QWidget*>(spring_),
                       static_cast<QWidget*>(films_)}) {
        contentLayout()->addWidget(w);
    }
    contentLayout()->addWidget(back_, 0, Qt::AlignLeft);

    connect(films_, &CheckBox::clicked, this, [&model](bool on) {
        model.editSound([on](SoundSpec& s) { s.switchParts.films = on; });
        playSoundPreview(model);
    });
    // Copies all recorded parts back in one edit. Unlike the other controls, it does not play the
    // sound.
    connect(back_, &LinkButton::clicked, this,
            [&model] { model.editSound([](SoundSpec& s) { s.switchParts = s.recordedAs; }); });
}

void SwitchCard::sync(const SoundSpec& sound) {
    const SwitchParts& parts = sound.switchParts;
    type_->setSelectedIndex(indexIn(parts.type));
    housing_->setSelectedIndex(indexIn(parts.housing));
    lube_->setSelectedIndex(indexIn(parts.lube));
    spring_->setSelectedIndex(indexIn(parts.spring));
    films_->setChecked(parts.films);
    // Compares values, not whether an edit took place: picking the recorded parts again by hand
    // also brings back "as recorded" and hides the link.
    const bool asRecorded = parts == sound.recordedAs;
    mark_ = asRecorded ? QStringLiteral("as recorded") : QStringLiteral("changed");
    setTrailing(mark_);
    back_->setVisible(!asRecorded);
}

} // namespace tessul
