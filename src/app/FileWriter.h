// Writes and removes files on a thread of its own, so that a slow disk never holds
// up the main thread (a slider drag saves its board at every movement, and each save
// waits for the disk). Operations run in the order their files were first queued;
// while one waits, a newer one for the same file takes its place, so the newest
// always reaches the disk and none is dropped. Writes replace files atomically.
//
// Every operation's outcome is reported. One that failed is kept and tried again
// after a short delay, or replaced by a newer one for its file, so that a disk that
// was full or read-only gets what it missed once it has room again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace tessul {

class FileWriter {
public:
    // What became of one operation: its file, the label it was queued with, whether it
    // removed the file, and why it failed (empty: done).
    struct Outcome {
        std::filesystem::path file;
        std::string label;
        bool removal = false;
        std::error_code error;
    };
    // Runs on the writer's thread after every operation, in order.
    using Report = std::function<void(const Outcome&)>;

    static constexpr std::chrono::milliseconds retryDelay{3000};

    explicit FileWriter(Report report = {}, std::chrono::milliseconds retry = retryDelay);
    // Finishes everything queued first, and tries what had failed once more.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Any thread. `label` comes back in the outcome: what the file holds, in words.
    void write(const std::filesystem::path& file, std::string bytes, std::string label = {});
    void remove(const std::filesystem::path& file, std::string label = {});

    // Waits until everything queued so far has been tried once; what failed then waits
    // for its retry without holding this up.
    void flush();

    // Operations done so far, failed ones included (tests).
    std::uint64_t done() const;
    // Files whose last operation failed and that wait to be tried again.
    std::size_t failing() const;

private:
    struct Operation {
        std::optional<std::string> bytes; // absent: remove the file
        std::string label;
    };

    void queue(const std::filesystem::path& file, Operation operation);
    // With the lock held: the failed operations go back into the queue.
    void requeueFailed();
    void work();

    const Report report_;
    const std::chrono::milliseconds retry_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::filesystem::path> order_;
    std::map<std::filesystem::path, Operation> pending_;
    std::map<std::filesystem::path, Operation> failed_;
    std::chrono::steady_clock::time_point retryAt_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t done_ = 0;
    std::thread worker_;
};

} // namespace tessul
