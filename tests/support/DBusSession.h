// A private D-Bus session bus for tests: dbus-daemon on a socket in its own temporary
// folder, stopped when the object goes. Nothing on the desktop's own bus is touched.
#pragma once

#include "AnnouncingServer.h"
#include "Programs.h"
#include "TempFolder.h"

#include <optional>
#include <string>

namespace tessul::test {

class DBusSession {
public:
    // Starts the daemon and waits until it listens; its address, or none.
    std::optional<std::string> start() {
        auto address =
            daemon_.start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--print-address=3", "--address=unix:dir=" + folder_.path().string()});
        if (address) {
            address_ = *address;
        }
        return address;
    }

    void stop() { daemon_.stop(); }

    const std::string& address() const { return address_; }

private:
    TempFolder folder_;
    AnnouncingServer daemon_; // after the folder: stopped before it goes
    std::string address_;
};

} // namespace tessul::test
