// A private X server for tests and benchmarks: Xvfb on a display it picks itself
// (-displayfd), so parallel runs never collide, stopped when the object goes.
#pragma once

#include "Programs.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessul::test {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { stop(); }

    // Starts the server and waits until it accepts clients; the display name, or none.
    std::optional<std::string> start() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return std::nullopt;
        }
        // The child writes the display number to fd 3.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char program[] = "Xvfb";
        char displayfd[] = "-displayfd";
        char three[] = "3";
        char noreset[] = "-noreset";
        char nolisten[] = "-nolisten";
        char tcp[] = "tcp";
        char screen[] = "-screen";
        char zero[] = "0";
        char size[] = "640x480x24";
        char* argv[] = {program, displayfd, three, noreset, nolisten,
                        tcp,     screen,    zero,  size,    nullptr};
        const int spawned = posix_spawnp(&pid_, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid_ = -1;
            return std::nullopt;
        }
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            return std::nullopt;
        }
        display_ = ":" + number;
        return display_;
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

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace tessul::test
