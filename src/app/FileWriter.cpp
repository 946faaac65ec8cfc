/*
 * Carries out file writes and removals on one worker thread, in the order the files were first
 * queued. Callers leave the latest wish for each file under the mutex, and the worker takes one
 * out at a time and does the disk work unlocked.
 */
#include "app/FileWriter.h"

#include "app/AtomicFile.h"

#include <system_error>

namespace tessul {

FileWriter::FileWriter() : worker_([this] { work(); }) {}

FileWriter::~FileWriter() {
    {
        const std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    // The worker returns only once the queue is empty, so the join waits until all queued work has
    // been carried out.
    wake_.notify_one();
    worker_.join();
}

void FileWriter::write(const std::filesystem::path& file, std::string bytes) {
    queue(file, std::move(bytes));
}

void FileWriter::remove(const std::filesystem::path& file) {
    queue(file, std::nullopt);
}

void FileWriter::queue(const std::filesystem::path& file, std::optional<std::string> bytes) {
    {
        const std::lock_guard guard(mutex_);
        // A newer request replaces a waiting one for the same file and keeps its place: a write
        // followed by a removal becomes just the removal.
        const auto [it, added] = pending_.insert_or_assign(file, std::move(bytes));
        if (added) {
            order_.push_back(file);
        }
    }
    wake_.notify_one();
}

void FileWriter::flush() {
    std::unique_lock lock(mutex_);
    // The running job has already left the queue, so an empty queue alone would not mean finished.
    idle_.wait(lock, [this] { return order_.empty() && !busy_; });
}

std::uint64_t FileWriter::done() const {
    const std::lock_guard guard(mutex_);
    return done_;
}

void FileWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !order_.empty(); });
        if (order_.empty()) {
            return; // stopping, with nothing left to do
        }
        const std::filesystem::path file = std::move(order_.front());
        order_.pop_front();
        auto node = pending_.extract(file);
        busy_ = true;
        lock.unlock();
        if (node.mapped()) {
            AtomicFile::write(file, *node.mapped());
        } else {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
        lock.lock();
        busy_ = false;
        ++done_;
        if (order_.empty()) {
            idle_.notify_all();
        }
    }
}

} // namespace tessul
