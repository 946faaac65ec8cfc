// The tessul program as a child process of a test or a benchmark: started on the
// displays, bus and sound server it is given, with a home of its own, and stopped
// (SIGTERM, then SIGKILL) when the object goes.
#pragma once

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <glob.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace tessul::test {

// The environment of a program run: this process's (with its sound server) but a
// home of `home` with a runtime folder of its own inside (where an instance without a
// bus meets the next start, so that runs side by side never see each other), the X
// display `display` (empty: the offscreen platform) and the session bus `bus` (empty:
// none), and nothing that would point it at a desktop, a Wayland session or a packs
// folder other than the one beside the program.
inline QProcessEnvironment programEnvironment(const std::filesystem::path& home,
                                              const std::string& display, const std::string& bus) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = QString::fromStdString(home.string());
    QDir().mkpath(root);
    env.insert("HOME", root);
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_CACHE_HOME", root + "/cache");
    const std::filesystem::path runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // A PipeWire server is still found in this process's runtime folder.
    if (!env.contains("PIPEWIRE_RUNTIME_DIR") && env.contains("XDG_RUNTIME_DIR")) {
        env.insert("PIPEWIRE_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR"));
    }
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    for (const char* name : {"TESSUL_PACKS", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                             "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME"}) {
        env.remove(name);
    }
    if (display.empty()) {
        env.remove("DISPLAY");
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("DISPLAY", QString::fromStdString(display));
        env.insert("QT_QPA_PLATFORM", "xcb");
    }
    if (bus.empty()) {
        // Not even an autolaunched one.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    } else {
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(bus));
    }
    return env;
}

// Whether a keyboard device under /dev/input is readable: the program then listens
// to it (evdev comes first), not to the test's X server.
inline bool evdevReadable() {
    glob_t found{};
    bool readable = false;
    if (glob("/dev/input/event*", 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc && !readable; ++i) {
            readable = access(found.gl_pathv[i], R_OK) == 0;
        }
    }
    globfree(&found);
    return readable;
}

class TessulProcess {
public:
    TessulProcess(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& env) {
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~TessulProcess() { stop(); }
    TessulProcess(const TessulProcess&) = delete;
    TessulProcess& operator=(const TessulProcess&) = delete;

    bool start() {
        process_.start();
        return process_.waitForStarted(10000);
    }

    bool running() { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }

    // Its exit status once it has ended within `limit`; none while it still runs.
    std::optional<int> exitWithin(std::chrono::milliseconds limit) {
        if (process_.state() != QProcess::NotRunning &&
            !process_.waitForFinished(static_cast<int>(limit.count()))) {
            return std::nullopt;
        }
        if (process_.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process_.exitCode();
    }

    // What it wrote so far, standard output and error together.
    std::string output() {
        output_ += process_.readAll().toStdString();
        return output_;
    }

    void stop() {
        if (process_.state() == QProcess::NotRunning) {
            return;
        }
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

private:
    QProcess process_;
    std::string output_;
};

} // namespace tessul::test
