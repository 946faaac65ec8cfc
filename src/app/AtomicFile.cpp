#include "app/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace tessul::AtomicFile {
namespace {

std::error_code lastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Every byte to the descriptor, or the reason it stopped.
std::error_code writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        if (n == 0) {
            return {ENOSPC, std::generic_category()};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

} // namespace

std::error_code write(const std::filesystem::path& file, std::string_view bytes) {
    // Unbuffered, and written to its descriptor directly: a buffered QSaveFile reports a
    // write into its buffer as done, and commits the file although flushing the buffer
    // failed, so a full disk left an empty board file behind.
    QSaveFile out(QFile::decodeName(file.c_str()));
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return lastError();
    }
    std::error_code error = writeAll(out.handle(), bytes);
    // Qt ignores what fsync says; a disk that fills only when the data land says it here.
    if (!error && ::fsync(out.handle()) != 0) {
        error = lastError();
    }
    struct stat written {};
    if (!error && (::fstat(out.handle(), &written) != 0 ||
                   static_cast<std::size_t>(written.st_size) != bytes.size())) {
        error = {EIO, std::generic_category()};
    }
    if (error) {
        out.cancelWriting();
        return error;
    }
    errno = 0;
    if (!out.commit()) {
        return lastError();
    }
    return {};
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& file) {
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = file;
        aside += n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n);
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) {
            continue;
        }
        std::filesystem::rename(file, aside, error);
        if (error) {
            return std::nullopt;
        }
        return aside;
    }
    return std::nullopt;
}

std::optional<std::string> read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return s.str();
}

} // namespace tessul::AtomicFile
