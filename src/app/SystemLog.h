// The system log: each line goes to standard error and to syslog(3) under the ident
// "tessul". Key codes and typed keys are never written here.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessul::SystemLog {

// A line longer than this is cut, at a character boundary, and ends in "…": lines
// carry names from files, which a log must not take whole.
inline constexpr std::size_t maxLineBytes = 1024;

void write(std::string_view line);

} // namespace tessul::SystemLog
