// The fixed table of text styles the views name (title, headline, callout, caption…),
// in pixel sizes of the application font, so that a layout measured in points keeps
// its proportions whatever the desktop's font size.
#pragma once

#include <QFont>

namespace tessul {

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

// The application font in that style; `weight` replaces the style's own weight.
QFont textFont(TextStyle style);
QFont textFont(TextStyle style, QFont::Weight weight);

// The application font at `pixels`, as the views' "system font at N points".
QFont systemFont(double pixels, QFont::Weight weight = QFont::Normal);

} // namespace tessul
