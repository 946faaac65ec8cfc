/*
 * Ties a ValueSlider to one member of ChainParams: movements write it through the model, sync
 * reads it back.
 */
#include "ui/studio/sounds/ChainSlider.h"

#include "app/AppModel.h"
#include "ui/studio/sounds/SoundPreview.h"

#include <utility>

namespace tessul {

ChainSlider::ChainSlider(AppModel& model, const QString& title, double minimum, double maximum,
                         Field field, Format format, QWidget* parent)
    : ValueSlider(title, minimum, maximum, std::nullopt, std::move(format), parent), field_(field) {
    // ChainCard::slider finds the slider by this name, so changing a title changes the lookup key
    // too.
    setObjectName(title);
    slider()->setAccessibleName(title);
    connect(this, &ValueSlider::edited, this, [&model, field](double v) {
        model.editStroke([&](StrokeSpec& s) { s.chain.*field = v; });
    });
    connect(this, &ValueSlider::released, this, [&model] { playSoundPreview(model); });
}

} // namespace tessul
