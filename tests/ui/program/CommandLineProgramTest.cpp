// The program's command line with no display at all: --help and --version answer and
// exit 0, and a mistyped option exits 2 with the usage on standard error, before any
// display would be looked for.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace tessul {
namespace {

TEST(CommandLineProgramTest, HelpVersionAndMistakesNeedNoDisplay) {
    struct Case {
        QStringList arguments;
        int status;
        const char* out; // the start of standard output; empty: nothing
        const char* err; // a part of standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: tessul [OPTION…] [FILE…]\n", ""},
        {{"-h"}, 0, "Usage: tessul [OPTION…] [FILE…]\n", ""},
        {{"--version"}, 0, "Tessul " TESSUL_VERSION "\n", ""},
        {{"--bogus"}, 2, "", "tessul: Unknown option 'bogus'.\nUsage: tessul [OPTION…] [FILE…]\n"},
        {{"--snapshot"}, 2, "", "Missing value after '--snapshot'."},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(name);
    }
    for (const Case& c : cases) {
        const std::string what = c.arguments.join(' ').toStdString();
        QProcess tessul;
        tessul.setProcessEnvironment(env);
        tessul.start(TESSUL_PROGRAM, c.arguments);
        ASSERT_TRUE(tessul.waitForFinished(10000)) << what;
        const QString out = QString::fromUtf8(tessul.readAllStandardOutput());
        const QString err = QString::fromUtf8(tessul.readAllStandardError());
        EXPECT_EQ(tessul.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(tessul.exitCode(), c.status) << what << ": " << err.toStdString();
        // Nothing on standard output after a mistake.
        EXPECT_TRUE(*c.out ? out.startsWith(QString::fromUtf8(c.out)) : out.isEmpty())
            << what << ": " << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << what << ": " << err.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(err.isEmpty()) << what << ": " << err.toStdString();
        }
    }
}

} // namespace
} // namespace tessul
