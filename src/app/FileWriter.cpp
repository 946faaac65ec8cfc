/*
 * Queues file writes and removals under one mutex and runs them on a single worker thread. A
 * waiting file has one place in order_ and its newest operation in pending_. The worker takes both
 * out, drops the lock for the disk work and the report, then retakes it to count the result and
 * keep a failure in failed_. Failures go back into the queue at a shared retry time, or once more
 * at destruction.
 */
#include "app/FileWriter.h"

#include "app/AtomicFile.h"

namespace tessul {

// worker_ is declared last, so everything work() touches is constructed before the thread starts.
FileWriter::FileWriter(Report report, std::chrono::milliseconds retry)
    : report_(std::move(report)), retry_(retry), worker_([this] { work(); }) {}

FileWriter::~FileWriter() {
    {
        const std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void FileWriter::write(const std::filesystem::path& file, std::string bytes, std::string label) {
    queue(file, {std::move(bytes), std::move(label)});
}

void FileWriter::remove(const std::filesystem::path& file, std::string label) {
    queue(file, {std::nullopt, std::move(label)});
}

void FileWriter::queue(const std::filesystem::path& file, Operation operation) {
    {
        const std::lock_guard guard(mutex_);
        // The newer operation is the one to retry, should it fail too.
        failed_.erase(file);
        // A file already waiting keeps its place: queueing A, B, A leaves A, B in order_, with A
        // carrying the later operation.
        const auto [it, added] = pending_.insert_or_assign(file, std::move(operation));
        if (added) {
            order_.push_back(file);
        }
    }
    wake_.notify_one();
}

void FileWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return order_.empty() && !busy_; });
}

std::uint64_t FileWriter::done() const {
    const std::lock_guard guard(mutex_);
    return done_;
}

std::size_t FileWriter::failing() const {
    const std::lock_guard guard(mutex_);
    return failed_.size();
}

void FileWriter::requeueFailed() {
    for (auto& [file, operation] : failed_) {
        order_.push_back(file);
        // No file is in both maps: queue() erases the failure, and work() keeps none while a newer
        // operation waits. So this always inserts, and order_ gets no duplicate.
        pending_.emplace(file, std::move(operation));
    }
    failed_.clear();
}

void FileWriter::work() {
    std::unique_lock lock(mutex_);
    bool lastTry = false;
    for (;;) {
        if (order_.empty()) {
            if (stopping_) {
                if (lastTry || failed_.empty()) {
                    return;
                }
                lastTry = true; // the disk may have room again by now
                requeueFailed();
                continue;
            }
            const auto ready = [this] { return stopping_ || !order_.empty(); };
            if (failed_.empty()) {
                wake_.wait(lock, ready);
            } else if (!wake_.wait_until(lock, retryAt_, ready)) {
                requeueFailed();
            }
            continue;
        }
        const std::filesystem::path file = std::move(order_.front());
        order_.pop_front();
        auto node = pending_.extract(file);
        Operation& operation = node.mapped();
        busy_ = true;
        lock.unlock();
        Outcome outcome{file, operation.label, !operation.bytes, {}};
        if (operation.bytes) {
            outcome.error = AtomicFile::write(file, *operation.bytes);
        } else {
            std::filesystem::remove(file, outcome.error);
            // A file whose folder is not a folder is not there either.
            if (outcome.error == std::errc::not_a_directory) {
                outcome.error.clear();
            }
        }
        if (report_) {
            // The lock is free here, so a report may queue more work, but flush() would wait
            // forever because busy_ is still set.
            report_(outcome);
        }
        lock.lock();
        busy_ = false;
        ++done_;
        // Kept unless a newer operation for the file came meanwhile.
        if (outcome.error && !pending_.contains(file)) {
            if (failed_.empty()) {
                // Only the first failure sets the time: with a 3000 ms delay, failures at 0 and
                // 2000 ms both become due at 3000.
                retryAt_ = std::chrono::steady_clock::now() + retry_;
            }
            failed_.insert_or_assign(file, std::move(operation));
        }
        if (order_.empty()) {
            idle_.notify_all();
        }
    }
}

} // namespace tessul
