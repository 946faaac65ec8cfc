/*
 * Checks when a session counts as X11, by setting the three session variables for one case at a
 * time.
 */
#include "platform/KeyBackends.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using test::ScopedEnv;

TEST(KeyBackends, xInputIsUsedOnlyInARealX11Session) {
    struct Case {
        const char* display;
        const char* waylandDisplay;
        const char* sessionType;
        bool x11;
    };
    // A display must be named and nothing may point to Wayland. An empty WAYLAND_DISPLAY counts as
    // none, while the session type "wayland" is enough for false by itself.
    const Case cases[] = {
        {":0", nullptr, "x11", true},
        {":0", nullptr, nullptr, true},
        {":0", "", "tty", true},
        {":0", "wayland-0", "wayland", false}, // XWayland hears only X11 windows
        {":0", "wayland-0", nullptr, false},
        {":0", nullptr, "wayland", false},
        {nullptr, nullptr, "x11", false},
        {"", nullptr, "x11", false},
    };
    for (const auto& c : cases) {
        // All three are overridden in each round, null ones included, so the tester's own session
        // cannot decide a case.
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        const ScopedEnv type("XDG_SESSION_TYPE", c.sessionType);
        EXPECT_EQ(KeyBackends::x11Session(), c.x11)
            << (c.display ? c.display : "-") << " " << (c.waylandDisplay ? c.waylandDisplay : "-")
            << " " << (c.sessionType ? c.sessionType : "-");
    }
}

} // namespace
} // namespace tessul
