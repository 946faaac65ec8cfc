// The command line: what each switch asks for, board files taken from the current
// folder, Qt's own window-system options let through, and what is an error.
#include "app/CommandLine.h"

#include "support/QtApp.h"

#include <QDir>

#include <gtest/gtest.h>

#include <variant>

namespace tessul {
namespace {

CommandLine parsed(const QStringList& arguments) {
    auto line = CommandLine::parse(QStringList{"tessul"} + arguments);
    EXPECT_TRUE(std::holds_alternative<CommandLine>(line))
        << arguments.join(' ').toStdString() << ": " << std::get<QString>(line).toStdString();
    return std::holds_alternative<CommandLine>(line) ? std::get<CommandLine>(line) : CommandLine{};
}

TEST(CommandLineTest, EachSwitchAndEveryFileIsRead) {
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"-h"}).help);
    EXPECT_TRUE(parsed({"--version"}).version);
    EXPECT_TRUE(parsed({"-v"}).version);

    const CommandLine plain = parsed({});
    EXPECT_FALSE(plain.help || plain.version || plain.selfTest || plain.selfTestMic);
    EXPECT_EQ(plain.snapshot, std::nullopt);
    EXPECT_TRUE(plain.files.isEmpty());

    const CommandLine all = parsed({"--selftest", "--selftest-mic", "--snapshot", "pictures",
                                    "/b/One.tessul", "My Board.tessul", "--", "--selftest.tessul"});
    EXPECT_TRUE(all.selfTest);
    EXPECT_TRUE(all.selfTestMic);
    EXPECT_EQ(all.snapshot, QStringLiteral("pictures"));
    // Another process opens them: relative paths are made whole here.
    EXPECT_EQ(all.files, (QStringList{"/b/One.tessul", QDir::current().filePath("My Board.tessul"),
                                      QDir::current().filePath("--selftest.tessul")}));

    // A session manager restarts a program with Qt's own options; QApplication takes them.
    const CommandLine restarted = parsed({"-session", "1234_5", "-platform", "xcb", "-reverse"});
    EXPECT_TRUE(restarted.files.isEmpty());
    EXPECT_FALSE(restarted.selfTest);
}

TEST(CommandLineTest, AnUnknownOptionOrAMissingFolderIsAnError) {
    struct Case {
        QStringList arguments;
        const char* error;
    };
    for (const Case& c : {Case{{"--bogus"}, "Unknown option 'bogus'."},
                          Case{{"-x", "a.tessul"}, "Unknown option 'x'."},
                          Case{{"--snapshot"}, "Missing value after '--snapshot'."},
                          Case{{"--help-all"}, "Unknown option 'help-all'."}}) {
        const auto line = CommandLine::parse(QStringList{"tessul"} + c.arguments);
        ASSERT_TRUE(std::holds_alternative<QString>(line)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(std::get<QString>(line).toStdString(), c.error);
    }
}

TEST(CommandLineTest, TheHelpNamesTheUsageAndEachOptionOnALineOfItsOwn) {
    test::ensureQtApp();
    const QStringList lines = CommandLine::helpText().split('\n');
    EXPECT_EQ(lines.first(), "Usage: tessul [OPTION…] [FILE…]");
    for (const char* option :
         {"-h, --help", "-v, --version", "--snapshot <DIR>", "--selftest ", "--selftest-mic"}) {
        EXPECT_EQ(lines.filter(QString::fromUtf8(option)).size(), 1) << option;
    }
    // Qt's own options are not ours to explain.
    EXPECT_FALSE(CommandLine::helpText().contains("session"));
    EXPECT_TRUE(CommandLine::versionText().startsWith("Tessul 0."));
}

} // namespace
} // namespace tessul
