// What the fuzz harnesses share: the input as text, and a scratch folder of the
// process for harnesses whose parser reads files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace tessul::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A finding: a property every input must keep did not hold.
[[noreturn]] inline void broken() {
    std::abort();
}

// A folder of this process's own, in memory where the system offers it, removed when
// the process ends.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::error_code ignored;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ignored)) {
            base = std::filesystem::temp_directory_path();
        }
        std::string pattern = (base / "tessul-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(scratch(), error);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace tessul::fuzz
