/*
 * Shortens an overlong line once, then prints the same bytes to both outputs; the first call sets
 * the ident.
 */
#include "app/SystemLog.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <syslog.h>

namespace tessul::SystemLog {

void write(std::string_view line) {
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("tessul", LOG_PID, LOG_USER); });
    std::string cut;
    if (line.size() > maxLineBytes) {
        constexpr std::string_view ellipsis = "…";
        // The ellipsis takes 3 bytes in UTF-8, so at most 1021 of the text stay.
        std::size_t end = maxLineBytes - ellipsis.size();
        // Back to the first byte of a UTF-8 character.
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
            --end;
        }
        cut = std::string(line.substr(0, end)) + std::string(ellipsis);
        // `cut` is declared outside this block because `line` views it until the end.
        line = cut;
    }
    const int length = static_cast<int>(line.size());
    std::fprintf(stderr, "tessul: %.*s\n", length, line.data());
    syslog(LOG_NOTICE, "%.*s", length, line.data());
}

} // namespace tessul::SystemLog
