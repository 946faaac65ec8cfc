/*
 * Formats numbers the same way in any session locale, by switching the calling thread's locale
 * around the C formatting call and restoring it before returning.
 */
#include "ui/theme/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace tessul {

namespace {

// Created on first use and kept for the whole run, so it is never freed.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

QString cText(const char* format, ...) {
    // The calling thread uses the C locale for the formatting only.
    const locale_t previous = uselocale(cLocale());
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so a second pass needs its own copy.
    va_copy(again, args);
    char small[64];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    QString text;
    // The returned length excludes the terminator: 63 characters fit here, 64 need the second
    // pass. A negative result leaves the text empty.
    if (needed >= 0 && static_cast<std::size_t>(needed) < sizeof small) {
        text = QString::fromUtf8(small, needed);
    } else if (needed >= 0) {
        std::vector<char> large(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text = QString::fromUtf8(large.data(), needed);
    }
    va_end(again);
    uselocale(previous);
    return text;
}

QString wholeText(double value, const QString& unit) {
    // Converting a double beyond the range of long long, which ends near 9.22e18, is undefined, so
    // such values stop here.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
        return QStringLiteral("–") + unit; // no whole number to show
    }
    return QString::number(static_cast<long long>(std::trunc(value))) + unit;
}

} // namespace tessul
