/*
 * Finds the application's folder under Qt's generic data location and passes each path through one
 * helper that creates missing parents too, so asking for a named folder first also makes the outer
 * one.
 */
#include "app/AppFolders.h"

#include <QStandardPaths>

#include <system_error>

namespace tessul::AppFolders {
namespace {

std::filesystem::path created(std::filesystem::path path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
}

} // namespace

std::filesystem::path support() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return created(std::filesystem::path(data.toStdString()) / "Tessul");
}

std::filesystem::path folder(std::string_view name) {
    return created(support() / name);
}

} // namespace tessul::AppFolders
