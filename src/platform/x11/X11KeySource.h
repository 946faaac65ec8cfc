// The fallback key source of an X11 session without readable keyboard devices: raw
// key events of the master keyboards, selected on the root window through XInput2, so
// each key arrives once whichever window has the focus. Under XWayland it would hear
// only X11 windows, so it is meant for real X11 sessions only.
#pragma once

#include "app/platform/KeySource.h"

#include <memory>
#include <string>

namespace tessul {

class X11KeySource final : public KeySource {
public:
    // An empty `display` means $DISPLAY.
    explicit X11KeySource(std::string display = {});
    ~X11KeySource() override;

    bool available() const override;
    bool start(Sink sink) override;
    void stop() override;
    bool running() const override;

private:
    struct Connection;
    void drain();

    std::string display_;
    Sink sink_;
    std::unique_ptr<Connection> connection_;
};

} // namespace tessul
