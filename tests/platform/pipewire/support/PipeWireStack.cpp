/*
 * Runs a private sound stack as child processes and takes it down again. start() clears old
 * sockets, spawns the servers in the order they depend on each other, polls a socket before each
 * next stage, then loads the sinks with pactl. The pids are kept in start order: stop() walks them
 * backwards, kill() forwards, and both empty the list so that start() can follow. A failed start()
 * leaves its pids there for stop() to end. The bus survives both calls and is reused by the next
 * start().
 */
#include "PipeWireStack.h"

#include "Eventually.h"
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

namespace {

// Connects rather than looking for the file, because a socket file outlives a server that was
// killed and then refuses connections.
bool answers(const fs::path& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(fd);
    return ok;
}

// Also reaps the child, so it has really gone on return. After ten seconds of polling it resorts
// to SIGKILL, which no process can ignore, so the last wait may block.
void signalAndWait(pid_t pid, int sig) {
    ::kill(pid, sig);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

// Creating "home" creates the folder above it too, which must exist before its permissions are
// set. With autospawn off, libpulse clients fail when no server answers instead of starting a
// daemon of their own.
PipeWireStack::PipeWireStack(fs::path dir) : dir_(std::move(dir)) {
    fs::create_directories(dir_ / "home");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(dir_ / "client.conf") << "autospawn = no\n";
}

// The servers go before the bus that the session manager uses.
PipeWireStack::~PipeWireStack() {
    stop();
    bus_.stop();
}

bool PipeWireStack::installed() {
    for (const char* program : {"pipewire", "pipewire-pulse", "wireplumber", "pactl"}) {
        if (!onPath(program)) {
            return false;
        }
    }
    return onPath("dbus-daemon");
}

bool PipeWireStack::required() {
    return requireServers();
}

std::string PipeWireStack::pulseServer() const {
    return "unix:" + (dir_ / "pulse" / "native").string();
}

void PipeWireStack::environment() const {
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("PIPEWIRE_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (dir_ / "pulse").c_str(), 1);
    setenv("PULSE_SERVER", pulseServer().c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (dir_ / "client.conf").c_str(), 1);
    setenv("HOME", (dir_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "home" / ".config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ / "home" / ".state").c_str(), 1);
    // These would override the stack's socket or its default sink if the caller's session had set
    // them.
    unsetenv("PIPEWIRE_REMOTE");
    unsetenv("PULSE_SINK");
    unsetenv("PULSE_SOURCE");
}

void PipeWireStack::useInThisProcess() const {
    environment();
}

// Gives -1 when the program is not found or the fork fails. A failed exec still gives a valid pid,
// and start() notices it only as a socket that never answers.
pid_t PipeWireStack::spawn(const std::string& program, const std::string& log) {
    const auto exe = findOnPath(program);
    if (!exe) {
        return -1;
    }
    const std::string logPath = (dir_ / log).string();
    // Everything the child needs is made before the fork: it only execs.
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    // In a session of its own, the server does not get the terminal's Ctrl-C.
    setsid();
    const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
    }
    execl(exe->c_str(), exe->c_str(), static_cast<char*>(nullptr));
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(127);
}

bool PipeWireStack::start(const std::vector<std::string>& sinks) {
    if (!installed()) {
        return false;
    }
    if (bus_.address().empty() && !bus_.start()) {
        return false;
    }
    // The servers inherit this process's environment, and the session manager needs
    // a session bus: this one is the stack's own.
    environment();
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
    std::error_code ignored;
    // Sockets left by a killed stack go first; the error code overload accepts that there may be
    // none.
    fs::remove(dir_ / "pipewire-0", ignored);
    fs::remove(dir_ / "pulse" / "native", ignored);

    const pid_t server = spawn("pipewire", "pipewire.log");
    if (server < 0) {
        return false;
    }
    pids_.push_back(server);
    if (!eventually([&] { return answers(dir_ / "pipewire-0"); }, 10000)) {
        std::ofstream(dir_ / "stack.log", std::ios::app) << "pipewire never answered\n";
        return false;
    }
    pids_.push_back(spawn("wireplumber", "wireplumber.log"));
    pids_.push_back(spawn("pipewire-pulse", "pipewire-pulse.log"));
    if (!eventually([&] { return answers(dir_ / "pulse" / "native"); }, 10000)) {
        std::ofstream(dir_ / "stack.log", std::ios::app) << "pipewire-pulse never answered\n";
        return false;
    }
    for (const auto& sink : sinks) {
        if (run("pactl load-module module-null-sink " + sink) != 0) {
            std::ofstream(dir_ / "stack.log", std::ios::app) << "no sink " << sink << "\n";
            return false;
        }
    }
    if (sinks.empty()) {
        return true;
    }
    // The first entry must contain "sink_name=", which is 10 characters long: "sink_name=out
    // rate=48000" gives "out rate=48000", then "out". Without a space, the whole rest is the name.
    const std::string name = sinks.front().substr(sinks.front().find("sink_name=") + 10);
    const std::string first = name.substr(0, name.find(' '));
    // The sink can take a moment to appear after its module has loaded, and the
    // session manager reports it as the default once it has it: from then on it
    // links new streams to it.
    const bool ready = eventually(
        [&] {
            return run("pactl set-default-sink " + first) == 0 &&
                   run("test \"$(pactl get-default-sink)\" = " + first) == 0;
        },
        10000);
    if (!ready) {
        std::ofstream(dir_ / "stack.log", std::ios::app)
            << "the sink " << first << " never became the default\n";
    }
    return ready;
}

void PipeWireStack::kill() {
    for (const pid_t pid : pids_) {
        // A failed spawn is stored as -1, and kill(-1) would signal every process this user may
        // signal.
        if (pid > 0) {
            signalAndWait(pid, SIGKILL);
        }
    }
    // A reaped pid can be given to another process, so it must not be signalled again.
    pids_.clear();
}

void PipeWireStack::stop() {
    // The clients first, so that they do not see their server go.
    for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid) {
        if (*pid > 0) {
            signalAndWait(*pid, SIGTERM);
        }
    }
    pids_.clear();
}

} // namespace tessul::test
