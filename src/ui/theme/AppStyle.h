// The application's style over Fusion: the sliders' click-to-jump rule, and dialog
// buttons ("OK", "Rename", "Cancel") without the platform's stock tick and cross, since
// every other symbol of the views is drawn by Tessul itself.
#pragma once

#include "ui/controls/SliderStyle.h"

namespace tessul {

class AppStyle : public SliderStyle {
public:
    explicit AppStyle(QStyle* base = nullptr) : SliderStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 0;
        }
        return SliderStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace tessul
