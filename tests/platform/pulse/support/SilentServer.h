// A socket where a sound server's would be that takes connections into its backlog
// and never says a word: the server that hangs, for tests and benchmarks.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace tessul::test {

class SilentServer {
public:
    explicit SilentServer(const std::filesystem::path& socket) : path_(socket) {
        std::filesystem::create_directories(socket.parent_path());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
        listening_ = fd_ >= 0 &&
                     ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                     ::listen(fd_, 64) == 0;
    }
    ~SilentServer() { close(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    bool listening() const { return listening_; }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool listening_ = false;
};

} // namespace tessul::test
