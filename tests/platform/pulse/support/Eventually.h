// Waiting on a real server for a condition, polled: the real-server tests and the
// monitor recorder wait for what another process does.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tessul::test {

// True as soon as `done` holds; false once limitMs have passed without it. The limit
// is generous because it only matters when the test fails: a loaded machine can hold
// back the private daemon's null sink for seconds.
inline bool eventually(const std::function<bool()>& done, int limitMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace tessul::test
