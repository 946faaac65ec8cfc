#include "ui/theme/NumberText.h"
#include "support/Programs.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tessul {
namespace {

// Runs with LC_NUMERIC set to German, whose decimal mark is a comma, as a session in
// that language has it. The locale is compiled into a temporary folder, so the test
// needs no locale installed system-wide.
class NumberTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const bool sources = std::filesystem::exists("/usr/share/i18n/locales/de_DE");
        if (!sources || !test::onPath("localedef")) {
            if (test::requireServers()) {
                FAIL() << "localedef and the locales package are needed";
            }
            GTEST_SKIP() << "no localedef or locale sources (Debian package locales)";
        }
        const std::string out = (folder_.path() / "de_DE.UTF-8").string();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + out + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        locpath_.emplace("LOCPATH", folder_.path().c_str());
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }

    test::TempFolder folder_;
    std::optional<test::ScopedEnv> locpath_;
};

TEST_F(NumberTextTest, UsesADecimalPointUnderACommaLocale) {
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    ASSERT_STREQ(plain, "1,5") << "the locale did not take effect";

    EXPECT_EQ(cText("%.1f ms", 1.5), "1.5 ms");
    EXPECT_EQ(cText("%+.1f semitones", -1.5), "-1.5 semitones");
    EXPECT_EQ(cText("%+.0f dB", 0.0), "+0 dB");
    EXPECT_EQ(cText("%+.0f", -0.004), "-0"); // printf keeps the sign of a negative zero
    EXPECT_EQ(cText("%lld keys", 1234567LL), "1234567 keys");
    EXPECT_EQ(cText("%.1f kHz", 3.5), "3.5 kHz");
    const QString longer = cText("%s %.3f", std::string(100, 'x').c_str(), 0.25);
    EXPECT_EQ(longer, QString(100, 'x') + " 0.250");

    EXPECT_EQ(wholeText(0.29 * 100, " %"), "28 %"); // truncated, not rounded
    EXPECT_EQ(wholeText(-3.7, " cm"), "-3 cm");
}

} // namespace
} // namespace tessul
