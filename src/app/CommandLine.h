// The program's command line, `tessul [OPTION…] [FILE…]`, read before any display is
// opened: --help, --version and a mistyped option need none. Qt's own window-system
// options (-platform, -display, -session…) are let through for QApplication.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tessul {

struct CommandLine {
    bool help = false;
    bool version = false;
    // The folder after --snapshot.
    std::optional<QString> snapshot;
    bool selfTest = false;
    bool selfTestMic = false;
    // The board files to open, as absolute paths.
    QStringList files;

    // `arguments` are the program's, its name first; relative files are taken from
    // the current folder. The error text when they are not a command line of ours.
    static std::variant<CommandLine, QString> parse(const QStringList& arguments);
    // What --help prints: the usage line, then each option on a line of its own.
    static QString helpText();
    // What --version prints: "Tessul" and the version.
    static QString versionText();
};

} // namespace tessul
