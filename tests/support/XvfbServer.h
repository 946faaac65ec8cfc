// A private X server for tests and benchmarks: Xvfb on a display it picks itself
// (-displayfd), so parallel runs never collide, stopped when the object goes.
#pragma once

#include "AnnouncingServer.h"
#include "Programs.h"

#include <optional>
#include <string>

namespace tessul::test {

class XvfbServer {
public:
    // Starts the server and waits until it accepts clients; the display name, or none.
    std::optional<std::string> start() {
        const auto number = server_.start({"Xvfb", "-displayfd", "3", "-noreset", "-nolisten",
                                           "tcp", "-screen", "0", "640x480x24"});
        if (!number) {
            return std::nullopt;
        }
        display_ = ":" + *number;
        return display_;
    }

    void stop() { server_.stop(); }

    const std::string& display() const { return display_; }

private:
    AnnouncingServer server_;
    std::string display_;
};

} // namespace tessul::test
