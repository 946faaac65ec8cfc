// A private D-Bus session bus for tests: dbus-daemon on a socket in its own temporary
// folder, stopped when the object goes. Nothing on the desktop's own bus is touched.
#pragma once

#include "Programs.h"
#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessul::test {

class DBusSession {
public:
    DBusSession() = default;
    DBusSession(const DBusSession&) = delete;
    DBusSession& operator=(const DBusSession&) = delete;
    ~DBusSession() { stop(); }

    // Starts the daemon and waits until it listens; its address, or none.
    std::optional<std::string> start() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return std::nullopt;
        }
        // The daemon writes its address to fd 3.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string program = "dbus-daemon";
        std::string session = "--session";
        std::string nofork = "--nofork";
        std::string nopidfile = "--nopidfile";
        std::string print = "--print-address=3";
        std::string listen = "--address=unix:dir=" + folder_.path().string();
        char* argv[] = {program.data(), session.data(), nofork.data(), nopidfile.data(),
                        print.data(),   listen.data(),  nullptr};
        const int spawned = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid_ = -1;
            return std::nullopt;
        }
        std::string address;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            address += c;
        }
        close(fds[0]);
        if (address.empty()) {
            stop();
            return std::nullopt;
        }
        address_ = address;
        return address_;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    const std::string& address() const { return address_; }

private:
    TempFolder folder_;
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace tessul::test
