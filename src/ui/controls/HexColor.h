// The colour of a board or a sound from its hex text ("FF3B30", "#ff3b30#"). Never
// fails: a text that does not read as a hex number gives a neutral grey.
#pragma once

#include <QColor>
#include <QString>

#include <string_view>

namespace tessul {

// 0x8E8E93: the grey of a colour text that does not parse.
inline constexpr unsigned fallbackColorRGB = 0x8E8E93;

QColor colorFromHex(std::string_view hex);
QColor colorFromHex(const QString& hex);

} // namespace tessul
