#include "PulseDaemon.h"

#include "support/Programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace tessul::test {

namespace fs = std::filesystem;

PulseDaemon::PulseDaemon(fs::path dir) : dir_(std::move(dir)) {
    fs::create_directories(dir_ / "home");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    // Without autospawn a client that finds no server fails, rather than starting a daemon of its
    // own after kill().
    std::ofstream(dir_ / "client.conf") << "autospawn = no\n";
    // Equal default and alternate rates keep every null sink at the rate it was made
    // with: otherwise the first stream on an idle sink can switch it between 44.1 and
    // 48 kHz.
    std::ofstream(dir_ / "daemon.conf")
        << "default-sample-rate = 48000\nalternate-sample-rate = 48000\n";
}

PulseDaemon::~PulseDaemon() {
    if (!detached_) {
        stop();
    }
}

std::optional<fs::path> PulseDaemon::binary() {
    return findOnPath("pulseaudio");
}

bool PulseDaemon::required() {
    return requireServers();
}

std::string PulseDaemon::server() const {
    return "unix:" + (dir_ / "pulse" / "native").string();
}

fs::path PulseDaemon::fixtureDir() {
    return TESSUL_PULSE_FIXTURE_DIR;
}

void PulseDaemon::useInThisProcess() const {
    setenv("PULSE_SERVER", server().c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (dir_ / "client.conf").c_str(), 1);
    // PulseAudio puts its socket at pulse/native under this folder, the path that server() and
    // answers() build.
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("HOME", (dir_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "home" / ".config").c_str(), 1);
    unsetenv("PULSE_SINK");
    unsetenv("PULSE_SOURCE");
    // A PipeWire stack's tests in this process may have pointed it elsewhere.
    unsetenv("PULSE_RUNTIME_PATH");
}

bool PulseDaemon::answers() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = (dir_ / "pulse" / "native").string();
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    // A socket file left by a killed daemon refuses the connection, so success means that a
    // process is listening.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

bool PulseDaemon::start(const std::vector<std::string>& sinks, bool detach) {
    const auto exe = binary();
    if (!exe) {
        return false;
    }
    std::vector<std::string> args = {exe->string(),
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--system=no",
                                     "--log-target=stderr",
                                     "-L",
                                     "module-native-protocol-unix"};
    for (const auto& sink : sinks) {
        args.push_back("-L");
        args.push_back(sink.rfind("module-", 0) == 0 ? sink : "module-null-sink " + sink);
    }
    std::error_code ignored;
    fs::remove(dir_ / "pulse" / "native", ignored);

    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        setsid();
        useInThisProcess();
        setenv("PULSE_CONFIG", (dir_ / "daemon.conf").c_str(), 1);
        const int log = open((dir_ / "daemon.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    pid_ = child;
    detached_ = detach;
    std::ofstream(dir_ / "daemon.pid") << child << "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (answers()) {
            return true;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

namespace {

void signalAndWait(pid_t pid, int sig) {
    // To kill(), 0 means the caller's process group and -1 every process it may signal; returning
    // here also makes a repeated stop() harmless.
    if (pid <= 0) {
        return;
    }
    ::kill(pid, sig);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        // A daemon started by another process is not a child, so waitpid fails; signal 0 then
        // tests whether it still exists. One that outlasts the 10 s is killed outright.
        if (got == pid || (got < 0 && ::kill(pid, 0) != 0)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

void PulseDaemon::kill() {
    signalAndWait(pid_, SIGKILL);
    pid_ = -1;
}

void PulseDaemon::stop() {
    signalAndWait(pid_, SIGTERM);
    pid_ = -1;
}

void PulseDaemon::stopRecorded() {
    std::ifstream in(dir_ / "daemon.pid");
    pid_t pid = -1;
    in >> pid;
    if (pid <= 0) {
        return;
    }
    // Only the daemon that start() recorded: a reused id belongs to someone else.
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string exe;
    // The arguments in cmdline are separated by null bytes, so this reads just the program's path.
    // It stays empty when the process is gone, and then only the stale file is removed.
    std::getline(cmdline, exe, '\0');
    if (exe.find("pulseaudio") != std::string::npos) {
        signalAndWait(pid, SIGTERM);
    }
    fs::remove(dir_ / "daemon.pid");
}

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    // A shell that ended by a signal has no exit status and gives -1, so comparing the result with
    // 0 covers that case too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tessul::test
