// A private PulseAudio daemon for tests and benchmarks: its own runtime folder,
// home and socket, so that runs in parallel never meet and no real home is touched.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessul::test {

class PulseDaemon {
public:
    // The folder holds the socket, a home, the client configuration and the log.
    explicit PulseDaemon(std::filesystem::path dir);
    ~PulseDaemon(); // stops a daemon this object started

    // The `pulseaudio` binary on PATH, when there is one.
    static std::optional<std::filesystem::path> binary();
    // Whether a missing binary or server fails the run rather than skips it.
    static bool required();

    // Starts the daemon with module-native-protocol-unix and one null sink per
    // entry of `sinks` (module arguments after "module-null-sink "; an entry that
    // begins with "module-" loads that module instead), and waits until it answers. With `detach`
    // the daemon outlives this object (CTest fixtures).
    bool start(const std::vector<std::string>& sinks, bool detach = false);
    void kill(); // SIGKILL, like a crash, and wait for it to be gone
    void stop(); // SIGTERM and wait
    // Stops the daemon that a detached start() recorded in the folder.
    void stopRecorded();
    bool answers() const;

    // Points this process's libpulse clients (and child processes) at the daemon.
    void useInThisProcess() const;
    std::string server() const;
    const std::filesystem::path& dir() const { return dir_; }

    // The runtime folder of the daemon that the platform tests' CTest fixture runs.
    static std::filesystem::path fixtureDir();

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    bool detached_ = false;
};

// Runs a shell command with the daemon's environment; returns its exit status.
int run(const std::string& command);

} // namespace tessul::test
