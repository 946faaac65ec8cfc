// Everything the application model takes from the platform, handed over as one
// bundle when the model is made: the program's composition root fills it with the
// Linux backends, tests with null backends and fakes. The model owns it from then on.
#pragma once

#include "app/platform/AudioInput.h"
#include "app/platform/AudioOutput.h"
#include "app/platform/DeviceFacts.h"
#include "app/platform/HostClock.h"
#include "app/platform/HotKeySource.h"
#include "app/platform/KeySource.h"
#include "app/platform/SessionState.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tessul {

struct AppServices {
    // System-wide key sources in virtual key codes, in order of preference.
    std::vector<std::unique_ptr<KeySource>> keySources;
    // Null: the hot key is never registered.
    std::unique_ptr<HotKeySource> hotKeys;
    // Required: the output, the device facts and the session state.
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<DeviceFacts> devices;
    std::unique_ptr<SessionState> session;
    // Null: the recorder never starts.
    std::unique_ptr<AudioInput> input;
    // Monotonic host-clock nanoseconds: key times, and every interval the model keeps.
    std::function<std::uint64_t()> clock = &HostClock::nowNanos;
    // The settings file; empty for the user's own settings.
    QString settingsFile;
    // Starts a new instance of the program with no arguments, for a relaunch; empty:
    // the running program's own file, detached.
    std::function<bool()> startInstance;
};

} // namespace tessul
