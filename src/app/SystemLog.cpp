/*
 * Writes each line to two logs, opening syslog once, on first use.
 */
#include "app/SystemLog.h"

#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace tessul::SystemLog {

void write(std::string_view line) {
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("tessul", LOG_PID, LOG_USER); });
    // The explicit length is needed because a string_view need not end in a null.
    const int length = static_cast<int>(line.size());
    std::fprintf(stderr, "tessul: %.*s\n", length, line.data());
    syslog(LOG_NOTICE, "%.*s", length, line.data());
}

} // namespace tessul::SystemLog
