// Finding the programs that tests and benchmarks run (Xvfb, xdotool, pulseaudio), and
// whether a missing one fails the run or only skips the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace tessul::test {

// The executable `program` in the first folder of $PATH that has one.
inline std::optional<std::filesystem::path> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::filesystem::path candidate = std::filesystem::path(dir) / program;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string::npos) {
            break;
        }
        rest.erase(0, colon + 1);
    }
    return std::nullopt;
}

// Whether `program` is on $PATH.
inline bool onPath(const std::string& program) {
    return findOnPath(program).has_value();
}

// Missing servers fail under CI=true and are skipped elsewhere.
inline bool requireServers() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

} // namespace tessul::test
