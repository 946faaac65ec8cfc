// A key source in virtual key codes over one of the Linux backends, which hear Linux
// input codes: each code goes through the one key-code table, and keys the table
// does not have are dropped.
#pragma once

#include "app/platform/KeySource.h"

#include <memory>

namespace tessul {

class VirtualKeySource final : public KeySource {
public:
    // `backend` reports Linux input codes (evdev KEY_*).
    explicit VirtualKeySource(std::unique_ptr<KeySource> backend);

    bool available() const override { return backend_->available(); }
    bool start(Sink sink) override;
    void stop() override { backend_->stop(); }
    bool running() const override { return backend_->running(); }

    const KeySource& backend() const { return *backend_; }

private:
    std::unique_ptr<KeySource> backend_;
};

} // namespace tessul
