/*
 * Maps common errno values to fixed phrases and falls back to the error's own message, its first
 * letter lowered to fit inside a sentence.
 */
#include "app/FileErrors.h"

#include <cerrno>

namespace tessul::FileErrors {

QString reason(std::error_code error) {
    // Another category may use the same number for something else, so its errors skip the switch
    // and keep their own text.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("the disk is full");
        case EFBIG:
            return QStringLiteral("the file is too large");
        case EROFS:
            return QStringLiteral("the disk is read-only");
        case EACCES:
        case EPERM:
            return QStringLiteral("Tessul isn't allowed to write there");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("its folder can't be found");
        case EIO:
            return QStringLiteral("the disk reported an error");
        default:
            break;
        }
    }
    QString text = QString::fromStdString(error.message());
    if (!text.isEmpty()) {
        text[0] = text[0].toLower();
    }
    return text;
}

} // namespace tessul::FileErrors
