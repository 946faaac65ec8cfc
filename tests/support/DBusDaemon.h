// A private D-Bus daemon for one test: its own socket in a temporary folder and a
// policy that lets anyone own any name, so that a fake system service can live on it.
#pragma once

#include "support/Programs.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

// Writes a bus configuration into a temporary folder, spawns dbus-daemon on it and polls the
// socket until a connection succeeds. The configuration, the probe in answers() and the address
// handed to clients build their path from the same socket(), so they agree on where the bus is.
// pid_ holds the state: above zero means a child that stop() still has to end and reap, -1 means
// none.
extern char** environ;

namespace tessul::test {

class DBusDaemon {
public:
    DBusDaemon() = default;
    ~DBusDaemon() { stop(); }
    DBusDaemon(const DBusDaemon&) = delete;
    DBusDaemon& operator=(const DBusDaemon&) = delete;

    static std::optional<std::filesystem::path> binary() { return findOnPath("dbus-daemon"); }

    // Starts the daemon and waits (5 s at most) until it accepts connections.
    bool start() {
        const auto exe = binary();
        if (!exe) {
            return false;
        }
        const std::string config = folder_.write("bus.conf", configuration()).string();
        std::string program = exe->string();
        std::string configArg = "--config-file=" + config;
        std::string nofork = "--nofork";
        // posix_spawn wants writable char pointers, so each argument is a named string that stays
        // alive until the call returns.
        char* argv[] = {program.data(), configArg.data(), nofork.data(), nullptr};
        // Its complaints (it cannot raise its file limit unprivileged) go to a log.
        const std::string log = (folder_.path() / "daemon.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        // File actions run in order: stdout must already be the log when stderr is made a copy of
        // it.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (answers()) {
                return true;
            }
            // A daemon that exits early ends the wait at once. This call has reaped it, so pid_ is
            // cleared and stop() cannot signal a process id that no longer belongs to it.
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // On a timeout the child still runs and pid_ keeps it, so stop() or the destructor ends
        // it.
        return false;
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    std::string address() const { return "unix:path=" + socket(); }

private:
    std::string socket() const { return (folder_.path() / "bus").string(); }

    std::string configuration() const {
        return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=)" +
               socket() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    }

    // A connect succeeds only once the daemon listens on its socket. The probe closes again
    // without speaking D-Bus.
    bool answers() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // addr starts zeroed and the copy leaves out the last byte, so the path is always
        // terminated.
        std::strncpy(addr.sun_path, socket().c_str(), sizeof(addr.sun_path) - 1);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        close(fd);
        return ok;
    }

    TempFolder folder_;
    pid_t pid_ = -1;
};

} // namespace tessul::test
