// Whole-file reads, and whole-file writes that never leave a torn file behind: the
// bytes go to a temporary file beside the target, which then replaces it in one step
// (QSaveFile). An interrupted write leaves the old file as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessul::AtomicFile {

// True when the file now holds exactly `bytes`.
bool write(const std::filesystem::path& file, std::string_view bytes);

// The whole file, or none when it cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);

} // namespace tessul::AtomicFile
