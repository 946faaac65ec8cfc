/*
 * Tries three places in order and returns the first match. The environment variable wins without a
 * look at the disk; the other candidates must be existing directories.
 */
#include "app/PacksFolder.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <system_error>

namespace tessul::PacksFolder {

namespace {

bool isFolder(const std::filesystem::path& path) {
    // With an error code, an unreadable path counts as no folder instead of throwing.
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

} // namespace

std::filesystem::path find() {
    if (const char* set = std::getenv("TESSUL_PACKS"); set && *set) {
        return set;
    }
    if (QCoreApplication::instance()) {
        const std::filesystem::path bin = QCoreApplication::applicationDirPath().toStdString();
        // An executable in /usr/bin leads to /usr/share/tessul/Packs.
        const std::filesystem::path beside = bin.parent_path() / "share" / "tessul" / "Packs";
        if (isFolder(beside)) {
            return beside;
        }
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string rest = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // Takes one entry per turn: "/a::/b" tries /a, skips the empty entry, then tries /b.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && isFolder(std::filesystem::path(dir) / "tessul" / "Packs")) {
            return std::filesystem::path(dir) / "tessul" / "Packs";
        }
        if (colon == std::string::npos) {
            break;
        }
        rest.erase(0, colon + 1);
    }
    return {};
}

} // namespace tessul::PacksFolder
