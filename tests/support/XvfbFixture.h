// A test fixture with its own X server and xdotool to type into it. Missing binaries
// skip the test, or fail it under CI=true.
#pragma once

#include "support/QtApp.h"
#include "support/RequirePrograms.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tessul::test {

class XvfbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApp();
        TESSUL_REQUIRE_PROGRAMS("Xvfb", "xdotool");
        const auto display = server_.start();
        ASSERT_TRUE(display) << "Xvfb did not start";
        display_ = *display;
    }

    // Runs xdotool with `arguments` on the private display; true when it succeeded.
    bool xdotool(const std::string& arguments) const {
        return std::system(("DISPLAY=" + display_ + " xdotool " + arguments).c_str()) == 0;
    }

    XvfbServer server_;
    std::string display_;
};

} // namespace tessul::test
