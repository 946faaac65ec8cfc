/*
 * Turns the chain's numbers into display text with a unit; nothing here clamps or stores a value.
 */
#include "ui/studio/sounds/ChainTexts.h"

#include "ui/theme/NumberText.h"

namespace tessul::ChainTexts {

QString hertz(double hz) {
    return wholeText(hz, QStringLiteral(" Hz"));
}

QString cutHighs(double hz) {
    // 19499 still reads "19.5 kHz"; 19500 reads "off".
    return hz >= 19500 ? QStringLiteral("off") : cText("%.1f kHz", hz / 1000);
}

QString decibels(double db) {
    // The plus flag also signs zero: "+0.0 dB".
    return cText("%+.1f dB", db);
}

QString percent(double amount) {
    return wholeText(amount * 100, QStringLiteral(" %"));
}

QString milliseconds(double ms) {
    return wholeText(ms, QStringLiteral(" ms"));
}

QString frequency(double hz) {
    // Truncation keeps 999.9 at "999 Hz".
    return hz < 1000 ? wholeText(hz, QStringLiteral(" Hz")) : cText("%.1f kHz", hz / 1000);
}

} // namespace tessul::ChainTexts
