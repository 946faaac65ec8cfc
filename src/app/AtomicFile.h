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

// The whole file, or none when it cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);

} // namespace tessul::AtomicFile
