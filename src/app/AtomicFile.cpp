/*
 * Writing goes through QSaveFile, so the target is replaced only by a successful commit; reading
 * copies the file's bytes unconverted into a string.
 */
#include "app/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

#include <fstream>
#include <sstream>

namespace tessul::AtomicFile {

bool write(const std::filesystem::path& file, std::string_view bytes) {
    QSaveFile out(QFile::decodeName(file.c_str()));
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    // A short write counts as failure, and cancelling discards the temporary file so that the
    // target stays as it was.
    if (out.write(bytes.data(), size) != size) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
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
