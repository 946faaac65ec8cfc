#include "platform/evdev/EvdevKeySource.h"

#include "platform/evdev/EvdevHotKeySource.h"

#include "support/QtApp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace tessul {
namespace {

namespace fs = std::filesystem;

// Without uinput a real input device cannot be made here, so discovery is tried over
// folders of things that are not keyboards; the stream itself is tested through a pipe.

class InputFolder : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureQtApp();
        ASSERT_FALSE(temp_.path().empty());
    }

    test::TempFolder temp_;
    const fs::path& folder_ = temp_.path();
};

TEST_F(InputFolder, withNoDevicesTheSourceIsUnavailableAndDoesNotStart) {
    EvdevKeySource source(folder_.string());
    EXPECT_FALSE(source.available());
    EXPECT_FALSE(source.start([](const RawKeyEvent&) {}));
    EXPECT_FALSE(source.running());
    source.stop();
}

TEST_F(InputFolder, nodesThatAreNotKeyboardsAreSkipped) {
    std::ofstream(folder_ / "event0") << "not a device";
    ASSERT_EQ(mkfifo((folder_ / "event1").c_str(), 0600), 0);
    std::ofstream(folder_ / "mouse0") << "";
    EvdevKeySource source(folder_.string());
    EXPECT_FALSE(source.available());
    EXPECT_FALSE(source.start([](const RawKeyEvent&) {}));
    EXPECT_EQ(source.keyboards(), 0u);
}

TEST_F(InputFolder, theHotKeyCannotRegisterWithoutAKeyboard) {
    EvdevHotKeySource hotKey(folder_.string());
    EXPECT_FALSE(hotKey.registerChord(HotKeyChord{37, true, true, false, false}, [] {}));
}

TEST(EvdevKeySource, aMissingFolderIsNoKeyboard) {
    test::ensureQtApp();
    EvdevKeySource source("/nonexistent/tessul-input");
    EXPECT_FALSE(source.available());
    EXPECT_FALSE(source.start([](const RawKeyEvent&) {}));
}

} // namespace
} // namespace tessul
