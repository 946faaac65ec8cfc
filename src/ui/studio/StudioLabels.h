// The small pieces of text the Studio's pages are built of: a line in a text style
// and colour role (captions, headlines, titles), and the colour square of a sound as
// an icon for menu entries.
#pragma once

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QFont>
#include <QIcon>
#include <QString>

#include <optional>
#include <string_view>

namespace tessul {

class ElidedLabel;

ElidedLabel* makeLabel(const QString& text, TextStyle style,
                       ColorRole role = ColorRole::primaryText,
                       std::optional<QFont::Weight> weight = std::nullopt);

// "Sound", "Position" …: the caption style in the secondary colour.
ElidedLabel* makeCaption(const QString& text);
// "Stabilisers", "Build" …
ElidedLabel* makeHeadline(const QString& text);

// A swatch of `hex`, `edge` pixels wide, as an icon.
QIcon swatchIcon(std::string_view hex, int edge = 10);

} // namespace tessul
