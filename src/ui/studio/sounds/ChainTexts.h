// The value texts of the processing chain's controls. Whole numbers are truncated
// toward zero, as the chain card shows them.
#pragma once

#include <QString>

namespace tessul::ChainTexts {

// "30 Hz".
QString hertz(double hz);
// "off" from 19 500 Hz on, else "19.5 kHz".
QString cutHighs(double hz);
// "+1.5 dB".
QString decibels(double db);
// 0 ... 1 as "42 %".
QString percent(double amount);
// "12 ms".
QString milliseconds(double ms);
// "999 Hz" below 1 kHz, "1.0 kHz" from there on.
QString frequency(double hz);

} // namespace tessul::ChainTexts
