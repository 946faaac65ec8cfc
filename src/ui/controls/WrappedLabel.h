// Text that wraps onto as many lines as it needs, in a text style and a colour role of
// the theme: for the few texts that explain something in a sentence or two, where an
// ellipsis would lose the meaning.
#pragma once

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QLabel>

namespace tessul {

class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setTextStyle(TextStyle style) { setFont(textFont(style)); }
    void setRole(ColorRole role);

private:
    void restyle();

    ColorRole role_ = ColorRole::primaryText;
};

} // namespace tessul
