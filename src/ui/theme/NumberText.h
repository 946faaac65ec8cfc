// Numbers in the views' texts, always with a decimal point: the application adopts
// the session's locale, under which the C library would print "1,5".
#pragma once

#include <QString>

namespace tessul {

// printf-style formatting in the C locale, whatever the process locale is.
QString cText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The whole part of `value` (truncated toward zero) followed by `unit`, as in "28 %".
QString wholeText(double value, const QString& unit);

} // namespace tessul
