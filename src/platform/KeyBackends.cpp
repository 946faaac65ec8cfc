/*
 * Picks the keyboard and hot key backends from the environment and the presence of the input
 * folder. Both choices rest on the same two checks but prefer them in opposite order, and both end
 * in a null backend, so callers always get an object.
 */
#include "platform/KeyBackends.h"

#include "platform/VirtualKeySource.h"
#include "platform/evdev/EvdevHotKeySource.h"
#include "platform/evdev/EvdevKeySource.h"
#include "platform/null/NullHotKeySource.h"
#include "platform/null/NullKeySource.h"
#include "platform/x11/X11HotKeySource.h"
#include "platform/x11/X11KeySource.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

namespace tessul::KeyBackends {

namespace {

constexpr const char* inputFolder = "/dev/input";

// A variable that is set but empty counts as not set.
bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Tells only that the folder exists, not that its devices can be opened.
bool hasInputFolder() {
    struct stat info {};
    return stat(inputFolder, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool x11Session() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    // Either sign of Wayland is enough. DISPLAY alone proves little, as XWayland sets it too.
    const bool wayland = set("WAYLAND_DISPLAY") || (type && std::string_view(type) == "wayland");
    return set("DISPLAY") && !wayland;
}

std::vector<std::unique_ptr<KeySource>> keySources() {
    std::vector<std::unique_ptr<KeySource>> sources;
    if (hasInputFolder()) {
        sources.push_back(
            std::make_unique<VirtualKeySource>(std::make_unique<EvdevKeySource>(inputFolder)));
    }
    if (x11Session()) {
        sources.push_back(std::make_unique<VirtualKeySource>(std::make_unique<X11KeySource>()));
    }
    // The null source stands in only when neither real one was added, so the list is never empty.
    if (sources.empty()) {
        sources.push_back(std::make_unique<NullKeySource>());
    }
    return sources;
}

std::unique_ptr<HotKeySource> hotKeySource() {
    if (x11Session()) {
        return std::make_unique<X11HotKeySource>();
    }
    if (hasInputFolder()) {
        return std::make_unique<EvdevHotKeySource>(inputFolder);
    }
    return std::make_unique<NullHotKeySource>();
}

} // namespace tessul::KeyBackends
