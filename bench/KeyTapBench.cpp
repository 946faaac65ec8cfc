// From a key sent with XTest to the key tap's onKey callback, through a private X
// server and the main event loop, the way a key reaches the model in an X11 session.
#include "app/KeyTap.h"
#include "app/platform/HostClock.h"
#include "platform/x11/X11KeySource.h"

#include "../tests/support/QtApp.h"
#include "../tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

namespace tessul {
namespace {

void KeyTapXTestToOnKey(benchmark::State& state) {
    if (!test::onPath("Xvfb")) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    test::XvfbServer server;
    const auto display = server.start();
    if (!display) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    test::ensureQtApp();
    std::vector<std::unique_ptr<KeySource>> sources;
    sources.push_back(std::make_unique<X11KeySource>(*display));
    KeyTap tap(std::move(sources));
    std::uint64_t arrived = 0;
    int events = 0;
    tap.onKey = [&](std::int64_t, bool, std::uint64_t) {
        arrived = HostClock::nowNanos();
        ++events;
    };
    Display* sender = XOpenDisplay(display->c_str());
    if (!sender || !tap.start()) {
        state.SkipWithError("no X11 key tap on the private server");
        if (sender) {
            XCloseDisplay(sender);
        }
        return;
    }
    const KeyCode key = XKeysymToKeycode(sender, XK_a);
    // Wakes the loop now and then, so a lost event cannot hang the run.
    QTimer wake;
    wake.start(50);

    std::vector<double> micros;
    bool down = true;
    for (auto _ : state) {
        const int before = events;
        const std::uint64_t sent = HostClock::nowNanos();
        XTestFakeKeyEvent(sender, key, down ? True : False, CurrentTime);
        XFlush(sender);
        while (events == before && HostClock::nowNanos() - sent < HostClock::nanosPerSecond) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (events == before) {
            state.SkipWithError("a key never arrived");
            break;
        }
        const double seconds = static_cast<double>(arrived - sent) / 1e9;
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        down = !down;
    }
    if (!down) {
        XTestFakeKeyEvent(sender, key, False, CurrentTime);
    }
    XCloseDisplay(sender);
    tap.stop();
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["max_us"] = micros.back();
    }
}

BENCHMARK(KeyTapXTestToOnKey)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tessul
