// A private PipeWire stack for tests and benchmarks: pipewire, its session manager
// wireplumber (on a D-Bus session bus of its own) and pipewire-pulse, all on one
// runtime folder, so that nothing meets the machine's own session. Its sinks are
// null sinks made through pipewire-pulse, as the PulseAudio daemon's are.
#pragma once

#include "support/DBusSession.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessul::test {

class PipeWireStack {
public:
    // The folder holds the sockets, a home, the client configuration and the logs.
    explicit PipeWireStack(std::filesystem::path dir);
    ~PipeWireStack(); // stops what this object started
    PipeWireStack(const PipeWireStack&) = delete;
    PipeWireStack& operator=(const PipeWireStack&) = delete;

    // Whether pipewire, pipewire-pulse, wireplumber, pactl and dbus-daemon are on PATH.
    static bool installed();
    // Whether a missing program or server fails the run rather than skips it.
    static bool required();

    // Starts the three servers, one null sink per entry of `sinks` (module arguments
    // after "module-null-sink "), the first of them the default, and waits until the
    // session manager has taken them up.
    bool start(const std::vector<std::string>& sinks);
    // SIGKILL to the three servers, like a crash, and wait until they are gone.
    void kill();
    void stop(); // SIGTERM and wait

    // Points this process's PipeWire and libpulse clients (and child processes) at
    // the stack.
    void useInThisProcess() const;
    std::string pulseServer() const;
    const std::filesystem::path& dir() const { return dir_; }

private:
    pid_t spawn(const std::string& program, const std::string& log);
    void environment() const;

    std::filesystem::path dir_;
    DBusSession bus_;
    std::vector<pid_t> pids_;
};

} // namespace tessul::test
