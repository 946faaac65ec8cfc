// Keys typed on another thread for the key-path benchmarks: each is stamped when it
// "happens" and reaches the main loop through a pipe, as the tap's events do, so that
// a key that waits behind the loop's other work counts that wait.
#pragma once

#include "Percentile.h"
#include "app/platform/HostClock.h"

#include <benchmark/benchmark.h>

#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessul::bench {

class StampedKeys {
public:
    // `onKey` takes each key's stamp on the main loop.
    explicit StampedKeys(std::function<void(std::uint64_t stamp)> onKey)
        : onKey_(std::move(onKey)) {
        if (pipe(fds_) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        readable_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] {
            std::uint64_t stamp = 0;
            if (read(fds_[0], &stamp, sizeof stamp) == sizeof stamp) {
                onKey_(stamp);
            }
        });
    }
    ~StampedKeys() {
        join();
        readable_.reset();
        if (fds_[0] >= 0) {
            close(fds_[0]);
            close(fds_[1]);
        }
    }
    StampedKeys(const StampedKeys&) = delete;
    StampedKeys& operator=(const StampedKeys&) = delete;

    // Whether the pipe could be made.
    bool open() const { return fds_[0] >= 0; }

    // Starts typing `keys` keys, between 2 and 5 ms apart, so that they meet the main
    // loop's other work at every phase.
    void type(int keys) {
        typist_ = std::thread([this, keys] {
            for (int i = 0; i < keys; ++i) {
                std::this_thread::sleep_for(std::chrono::microseconds(2000 + (i * 7919) % 3000));
                const std::uint64_t stamp = HostClock::nowNanos();
                if (write(fds_[1], &stamp, sizeof stamp) != sizeof stamp) {
                    break;
                }
            }
            done_ = true;
        });
    }

    // Whether every key has been written to the pipe.
    bool typed() const { return done_; }

    void join() {
        if (typist_.joinable()) {
            typist_.join();
        }
    }

private:
    std::function<void(std::uint64_t)> onKey_;
    int fds_[2];
    std::unique_ptr<QSocketNotifier> readable_;
    std::thread typist_;
    std::atomic<bool> done_{false};
};

// The key path's figures of a run: how many keys, and their median, 95th and 99th
// percentile and worst delay in microseconds.
inline void delayCounters(benchmark::State& state, const std::vector<double>& micros) {
    state.counters["keys"] = static_cast<double>(micros.size());
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p95_us"] = percentile(micros, 0.95);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = percentile(micros, 1);
}

} // namespace tessul::bench
