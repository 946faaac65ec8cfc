// Writes and removes files on a thread of its own, so that a slow disk never holds
// up the main thread (a slider drag saves its board at every movement, and each save
// waits for the disk). Operations run in the order their files were first queued;
// while one waits, a newer one for the same file takes its place, so the newest
// always reaches the disk and none is dropped. Writes replace files atomically.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tessul {

class FileWriter {
public:
    FileWriter();
    // Finishes everything queued first.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Any thread. Failures are dropped, as the stores drop their own.
    void write(const std::filesystem::path& file, std::string bytes);
    void remove(const std::filesystem::path& file);

    // Waits until everything queued so far is done.
    void flush();

    // Operations done so far (tests).
    std::uint64_t done() const;

private:
    // Absent bytes: remove the file.
    void queue(const std::filesystem::path& file, std::optional<std::string> bytes);
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::filesystem::path> order_;
    std::map<std::filesystem::path, std::optional<std::string>> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t done_ = 0;
    std::thread worker_;
};

} // namespace tessul
