// The system log: each line goes to standard error and to syslog(3) under the ident
// "tessul". Key codes and typed keys are never written here.
#pragma once

#include <string_view>

namespace tessul::SystemLog {

void write(std::string_view line);

} // namespace tessul::SystemLog
