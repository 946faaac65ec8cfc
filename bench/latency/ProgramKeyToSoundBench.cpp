// Key-to-sound latency through the whole tessul program: a key pressed on a private X
// server by XTest, heard by the program's own X11 key tap and played through the
// output it picks itself, from the press to the first sound on the sink's monitor; on
// a private PulseAudio daemon and on a private PipeWire stack. Also the program's
// resident memory once it has started, loaded the six factory packs and rendered its
// first board.
#include "MonitorRecorder.h"
#include "Percentile.h"
#include "PipeWireMonitor.h"
#include "PipeWireStack.h"
#include "PulseDaemon.h"
#include "app/platform/HostClock.h"
#include "support/DBusSession.h"
#include "support/Programs.h"
#include "support/TessulProcess.h"
#include "support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessul::bench {
extern int typedKeys; // TypedKeyToSoundBench.cpp: how many keys to press (--keys=)
} // namespace tessul::bench

namespace {

using namespace tessul;
using namespace std::chrono_literals;

// The null sink is silent between strokes, so the first frame above this is where the
// stroke's voice starts.
constexpr float onsetLevel = 1e-4f;

// The resident memory of process `pid` in MB, from /proc.
double residentMegabytes(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atof(line.c_str() + 6) / 1024.0; // kB
        }
    }
    return -1;
}

// Presses and releases one key by XTest; the host time just before the press.
std::uint64_t press(Display* display, KeyCode code) {
    const std::uint64_t at = HostClock::nowNanos();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    return at;
}

void release(Display* display, KeyCode code) {
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// Waits up to `limit` for the first sound at or after `since`.
std::optional<std::uint64_t> firstSound(const test::MonitorRecording& monitor, std::uint64_t since,
                                        std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto heard = monitor.firstAbove(onsetLevel, since)) {
            return heard;
        }
        std::this_thread::sleep_for(200us);
    }
    return std::nullopt;
}

enum class Server { pulseAudio, pipeWire };

void BM_ProgramKeyToSound(benchmark::State& state, Server server) {
    for (const char* program : {"Xvfb", "dbus-daemon"}) {
        if (!test::onPath(program)) {
            state.SkipWithError((std::string(program) + " is not installed").c_str());
            return;
        }
    }
    if (server == Server::pulseAudio ? !test::PulseDaemon::binary()
                                     : !test::PipeWireStack::installed()) {
        state.SkipWithError("the sound server is not installed");
        return;
    }
    if (test::evdevReadable()) {
        state.SkipWithError("a keyboard under /dev/input is readable: tessul would hear it, not "
                            "the private X server");
        return;
    }
    char dir[] = "/tmp/tessul-program-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Goes after the servers that live in it.
    struct Removed {
        const char* dir;
        ~Removed() { std::filesystem::remove_all(dir); }
    } removed{dir};
    std::vector<double> heard;
    double resident = -1;
    {
        const std::vector<std::string> sinks = {
            "sink_name=out rate=48000 format=float32le channels=2",
            "sink_name=quiet rate=48000 format=float32le channels=2"};
        std::optional<test::PulseDaemon> daemon;
        std::optional<test::PipeWireStack> stack;
        bool started = false;
        if (server == Server::pulseAudio) {
            daemon.emplace(dir);
            daemon->useInThisProcess();
            started = daemon->start(sinks);
        } else {
            stack.emplace(dir);
            stack->useInThisProcess();
            started = stack->start(sinks);
        }
        if (!started) {
            state.SkipWithError("the private sound server did not start");
            return;
        }
        // Recording the monitor must not look like a call on the default source.
        test::run("pactl set-default-sink out");
        test::run("pactl set-default-source quiet.monitor");
        std::unique_ptr<test::MonitorRecording> recorder;
        if (server == Server::pulseAudio) {
            recorder = std::make_unique<test::MonitorRecorder>("out.monitor");
        } else {
            recorder = std::make_unique<test::PipeWireMonitor>("out");
        }
        const test::MonitorRecording& monitor = *recorder;
        test::XvfbServer xvfb;
        test::DBusSession bus; // no tray: the program opens its main window
        const auto display = xvfb.start();
        const auto address = bus.start();
        Display* x = display ? XOpenDisplay(display->c_str()) : nullptr;
        if (!x || !address) {
            state.SkipWithError("Xvfb or dbus-daemon did not start");
            return;
        }
        test::TessulProcess tessul(
            TESSUL_PROGRAM, {},
            test::programEnvironment(std::filesystem::path(dir) / "user", *display, *address));
        std::vector<KeyCode> letters;
        for (KeySym sym = XK_a; sym <= XK_z; ++sym) {
            letters.push_back(XKeysymToKeycode(x, sym));
        }
        // Keys sound once the first board is rendered.
        bool ready = false;
        if (tessul.start()) {
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (!ready && std::chrono::steady_clock::now() < deadline && tessul.running()) {
                const std::uint64_t at = press(x, letters[0]);
                release(x, letters[0]);
                ready = firstSound(monitor, at, 500ms).has_value();
            }
        }
        if (!ready) {
            XCloseDisplay(x);
            state.SkipWithError(("tessul did not sound: " + tessul.output()).c_str());
            return;
        }
        std::this_thread::sleep_for(1s);
        resident = residentMegabytes(tessul.pid());

        for (auto _ : state) {
            for (int i = 0; i < bench::typedKeys; ++i) {
                const KeyCode code = letters[static_cast<std::size_t>(i) % letters.size()];
                const std::uint64_t at = press(x, code);
                const auto first = firstSound(monitor, at, 1000ms);
                release(x, code);
                if (first) {
                    heard.push_back(static_cast<double>(*first - at) / 1e6);
                }
                std::this_thread::sleep_for(250ms); // the stroke dies away first
            }
        }
        XCloseDisplay(x);
        tessul.stop();
    }
    if (heard.empty()) {
        state.SkipWithError("no key reached the sink's monitor");
        return;
    }
    state.counters["keys"] = static_cast<double>(heard.size());
    state.counters["heard_median_ms"] = bench::percentile(heard, 0.5);
    state.counters["heard_p95_ms"] = bench::percentile(heard, 0.95);
    state.counters["heard_max_ms"] = *std::max_element(heard.begin(), heard.end());
    state.counters["resident_mb"] = resident;
}
BENCHMARK_CAPTURE(BM_ProgramKeyToSound, PulseAudio, Server::pulseAudio)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramKeyToSound, PipeWire, Server::pipeWire)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
