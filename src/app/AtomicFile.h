// Whole-file reads, and whole-file writes that never leave a torn file behind: the
// bytes go to a temporary file beside the target, which then replaces it in one step
// (QSaveFile). A write that fails at any step, or leaves fewer bytes than it was
// given, leaves the old file as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tessul::AtomicFile {

// Empty when the file now holds exactly `bytes`; otherwise why not, as the system
// said it (a generic errno category code; EIO when it gave no reason).
std::error_code write(const std::filesystem::path& file, std::string_view bytes);

// Renames a file that could not be read out of the way, to "<name>.bad" (or
// "<name>.bad-2" and on when that is taken, so that nothing set aside before is
// replaced), so that it is not tried again and the user can find it. The new path,
// or none when it could not be renamed.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file);

// The whole file, or none when it cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);

} // namespace tessul::AtomicFile
