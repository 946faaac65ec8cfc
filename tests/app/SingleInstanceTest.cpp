// The meeting place of a session without a bus: the socket in a private runtime folder.
// A socket left by a process that died is taken over, a request is handed over with
// only its absolute paths, a second claim finds the first, and a folder that others
// may enter is never used.
#include "app/SingleInstance.h"

#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace tessul {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureQtApp();
        fs::permissions(runtime_.path(), fs::perms::owner_all, fs::perm_options::replace);
    }

    fs::path socket() const { return runtime_.path() / "tessul.socket"; }

    test::TempFolder runtime_;
    test::ScopedEnv noBus_{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    test::ScopedEnv folder_{"XDG_RUNTIME_DIR", runtime_.path().c_str()};
};

TEST_F(SingleInstanceTest, TheFirstClaimOwnsTheSocketAndTakesALaterStartsAbsolutePaths) {
    runtime_.write("tessul.socket", "left by a process that died");
    EXPECT_FALSE(SingleInstance::running());
    SingleInstance first;
    ASSERT_EQ(first.claim(), SingleInstance::Claim::owned);
    EXPECT_TRUE(fs::is_socket(socket()));

    std::optional<QStringList> asked;
    QObject::connect(&first, &SingleInstance::requested,
                     [&](const QStringList& files) { asked = files; });
    EXPECT_TRUE(SingleInstance::running());
    ASSERT_TRUE(SingleInstance::handOver({"/boards/a/../One.tessul", "relative.tessul"}));
    ASSERT_TRUE(test::pumpUntil([&] { return asked.has_value(); }));
    EXPECT_EQ(*asked, QStringList{"/boards/One.tessul"});

    SingleInstance second;
    EXPECT_EQ(second.claim(), SingleInstance::Claim::elsewhere);

    first.release();
    EXPECT_FALSE(fs::exists(socket()));
    EXPECT_FALSE(SingleInstance::running());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::owned);
}

TEST_F(SingleInstanceTest, ARuntimeFolderOthersMayEnterIsNoPlaceToMeet) {
    fs::permissions(runtime_.path(),
                    fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::replace);
    SingleInstance instance;
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::alone);
    EXPECT_FALSE(fs::exists(socket()));
    EXPECT_FALSE(SingleInstance::handOver({}));
}

} // namespace
} // namespace tessul
