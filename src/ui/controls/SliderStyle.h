// The style every slider of the application uses: a left click in the groove moves
// the handle there and goes on as a drag, instead of paging towards the click.
#pragma once

#include <QProxyStyle>

namespace tessul {

class SliderStyle : public QProxyStyle {
public:
    explicit SliderStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) {
            return Qt::LeftButton;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // One shared instance over Fusion for the sliders that set it themselves.
    static SliderStyle* shared();
};

} // namespace tessul
