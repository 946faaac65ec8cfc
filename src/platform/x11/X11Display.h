// The connection handling both X11 backends share: each opens a connection of its
// own and reads its events on the main loop whenever the socket has some.
#pragma once

#include <QSocketNotifier>

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>

namespace tessul::X11Display {

// The display `name`, or $DISPLAY when it is empty; null when the server cannot be
// reached.
inline Display* open(const std::string& name) {
    return XOpenDisplay(name.empty() ? nullptr : name.c_str());
}

// Calls `drain` on the main loop each time the connection has data to read.
inline std::unique_ptr<QSocketNotifier> watch(Display* display, std::function<void()> drain) {
    auto notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), std::move(drain));
    return notifier;
}

} // namespace tessul::X11Display
