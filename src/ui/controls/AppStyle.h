// The application's style over Fusion. A left click in a slider's groove moves the
// handle there and goes on as a drag, instead of paging towards the click; dialog
// buttons ("OK", "Rename", "Cancel") carry no stock tick or cross, since every other
// symbol of the views is drawn by Tessul itself.
#pragma once

#include <QProxyStyle>

namespace tessul {

class AppStyle : public QProxyStyle {
public:
    explicit AppStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) {
            return Qt::LeftButton;
        }
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // One shared instance over Fusion for the sliders that set it themselves.
    static AppStyle* shared();
};

} // namespace tessul
