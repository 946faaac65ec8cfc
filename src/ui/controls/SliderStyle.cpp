/*
 * Creates the shared style on the first call and keeps it for the process's lifetime.
 */
#include "ui/controls/SliderStyle.h"

#include <QStyleFactory>

namespace tessul {

SliderStyle* SliderStyle::shared() {
    static SliderStyle* style = new SliderStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return style;
}

} // namespace tessul
