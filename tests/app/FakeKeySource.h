// A key source driven by the test: it starts when told to, and the test sends it
// raw key events as a backend would.
#pragma once

#include "app/platform/KeySource.h"

namespace tessul::test {

class FakeKeySource final : public KeySource {
public:
    explicit FakeKeySource(bool canStart = true) : canStart_(canStart) {}

    bool available() const override { return canStart_; }
    bool start(Sink sink) override {
        ++starts;
        if (!canStart_ || startFails) {
            return false;
        }
        sink_ = std::move(sink);
        running_ = true;
        lost = false;
        return true;
    }
    void stop() override {
        ++stops;
        running_ = false;
        sink_ = nullptr;
    }
    bool running() const override { return running_ && !lost; }

    // Sends a key event when the source listens; false when nobody would hear it.
    bool send(std::int64_t code, bool down, std::uint64_t nanos = 1000) {
        if (!running_ || !sink_) {
            return false;
        }
        sink_(RawKeyEvent{code, down, nanos});
        return true;
    }

    int starts = 0;
    int stops = 0;
    bool lost = false;       // listens but no longer hears the system
    bool startFails = false; // allowed, but cannot start in this process

private:
    bool canStart_;
    bool running_ = false;
    Sink sink_;
};

} // namespace tessul::test
