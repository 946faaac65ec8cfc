// A continuous slider bound to one number of the edited stroke's processing chain:
// every movement writes that field, unchanged, and the end of a drag plays the sound.
#pragma once

#include "ui/controls/ValueSlider.h"

#include "core/ChainParams.h"

namespace tessul {

class AppModel;

class ChainSlider : public ValueSlider {
    Q_OBJECT
public:
    using Field = double ChainParams::*;

    ChainSlider(AppModel& model, const QString& title, double minimum, double maximum, Field field,
                Format format, QWidget* parent = nullptr);

    // In place: shows the field's stored value.
    void sync(const ChainParams& chain) { setValue(chain.*field_); }

private:
    Field field_;
};

} // namespace tessul
