/*
 * Turns the argument list into a CommandLine value or an error text, and builds the help and
 * version texts. Parsing and help construct the same local parser, so an option added there is
 * both accepted and, unless hidden, listed. Qt's window-system options are declared as well, but
 * their values are not copied into the result. Nothing here prints or exits; the caller acts on
 * the flags.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace tessul {

namespace {

const QString usageLine = QStringLiteral("Usage: tessul [OPTION…] [FILE…]");

// Options that QGuiApplication and QApplication read from the same arguments; a
// session manager restarts a program with -session, for one.
struct QtOption {
    const char* name;
    bool takesValue;
};
// An option marked true consumes the argument after it. With "session" marked false, the ID in
// "-session ID" would be taken for a board file.
constexpr QtOption qtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"name", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
};

// The options are members so that parse() can query the same objects that were registered, rather
// than repeat their names.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print the options and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the version and exit.")};
    QCommandLineOption snapshot{QStringLiteral("snapshot"),
                                QStringLiteral("Draw the views into DIR as PNG pictures and quit."),
                                QStringLiteral("DIR")};
    QCommandLineOption selfTest{QStringLiteral("selftest"),
                                QStringLiteral("Check Tessul and report to the log, then run on.")};
    QCommandLineOption selfTestMic{
        QStringLiteral("selftest-mic"),
        QStringLiteral("With --selftest, also record from the microphone.")};

    Parser() {
        // "-session" is one option, not seven letters.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("Plays the sound of a mechanical keyboard while you type."));
        parser.addOptions({help, version, snapshot, selfTest, selfTestMic});
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QStringLiteral("Board files (.tessul) to import and show in the Studio."),
            QStringLiteral("[FILE…]"));
        for (const QtOption& qt : qtOptions) {
            QCommandLineOption option(QString::fromLatin1(qt.name));
            if (qt.takesValue) {
                option.setValueName(QStringLiteral("value"));
            }
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

} // namespace

std::variant<CommandLine, QString> CommandLine::parse(const QStringList& arguments) {
    Parser p;
    // Unlike process(), parse() neither prints nor exits on an unknown option or a missing value;
    // it returns false and keeps the text.
    if (!p.parser.parse(arguments)) {
        return p.parser.errorText();
    }
    CommandLine line;
    line.help = p.parser.isSet(p.help);
    line.version = p.parser.isSet(p.version);
    if (p.parser.isSet(p.snapshot)) {
        line.snapshot = p.parser.value(p.snapshot);
    }
    line.selfTest = p.parser.isSet(p.selfTest);
    line.selfTestMic = p.parser.isSet(p.selfTestMic);
    for (const QString& file : p.parser.positionalArguments()) {
        // Started in /home/me, "a.tessul" becomes "/home/me/a.tessul"; the file need not exist.
        line.files << QFileInfo(file).absoluteFilePath();
    }
    return line;
}

QString CommandLine::helpText() {
    Parser p;
    // The parser's own first line names the program by the path it was started from.
    QString text = p.parser.helpText();
    // The cut starts at the newline itself, so the replaced first line keeps its line break.
    return usageLine + text.mid(text.indexOf(QLatin1Char('\n')));
}

QString CommandLine::versionText() {
    // Adjacent literals are joined here, so TESSUL_VERSION must be a string literal.
    return QStringLiteral("Tessul " TESSUL_VERSION);
}

} // namespace tessul
