// xdotool on a test's own X server: typing, key chords and window searches.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <optional>
#include <string>

namespace tessul::test {

// Runs xdotool with `arguments` on `display`; what it printed, or none when it failed
// (a search that finds nothing fails too).
inline std::optional<QByteArray> xdotool(const std::string& display, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display));
    process.setProcessEnvironment(env);
    process.start("xdotool", arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace tessul::test
