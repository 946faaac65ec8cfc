#include "platform/KeyBackends.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tessul {
namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(KeyBackends, xInputIsUsedOnlyInARealX11Session) {
    struct Case {
        const char* display;
        const char* waylandDisplay;
        const char* sessionType;
        bool x11;
    };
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
