// The program: Tessul on this machine's backends, chosen once by the composition root.
// The command line is read, and a running instance looked for, before any display is
// opened: --help, --version and a second start need none.
#include "app/AppModel.h"
#include "app/CommandLine.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "platform/PlatformServices.h"
#include "ui/app/TessulApp.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QProcess>
#include <QSessionManager>

#include <cstdio>
#include <variant>

namespace {

constexpr int usageError = 2;
constexpr int selfTestRefused = 1;

const char* const alreadyRunning = "Tessul is already running: quit it to run the self-test.\n";

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
}

void name() {
    QCoreApplication::setApplicationName(QStringLiteral("Tessul"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tessul"));
}

// The command line, or the status to end with at once: after --help or --version, a
// command line that is not ours, or a request that the running instance has taken.
std::variant<tessul::CommandLine, int> readCommandLine(int& argc, char** argv) {
    const QCoreApplication core(argc, argv);
    name();
    auto parsed = tessul::CommandLine::parse(QCoreApplication::arguments());
    if (const QString* error = std::get_if<QString>(&parsed)) {
        print(stderr, QStringLiteral("tessul: ") + *error + QLatin1Char('\n') +
                          tessul::CommandLine::helpText());
        return usageError;
    }
    auto& options = std::get<tessul::CommandLine>(parsed);
    if (options.help) {
        print(stdout, tessul::CommandLine::helpText());
        return 0;
    }
    if (options.version) {
        print(stdout, tessul::CommandLine::versionText() + QLatin1Char('\n'));
        return 0;
    }
    // The snapshot tool draws in a process of its own and leaves any instance alone.
    if (!options.snapshot) {
        if (options.selfTest && tessul::SingleInstance::running()) {
            std::fputs(alreadyRunning, stderr);
            return selfTestRefused;
        }
        if (!options.selfTest && tessul::SingleInstance::handOver(options.files)) {
            return 0;
        }
    }
    return std::move(options);
}

} // namespace

int main(int argc, char* argv[]) {
    auto read = readCommandLine(argc, argv);
    if (const int* status = std::get_if<int>(&read)) {
        return *status;
    }
    const tessul::CommandLine options = std::get<tessul::CommandLine>(std::move(read));

    QApplication application(argc, argv);
    name();
    QApplication::setDesktopFileName(QStringLiteral("tessul"));

    tessul::SingleInstance instance;
    if (!options.snapshot && instance.claim() == tessul::SingleInstance::Claim::elsewhere) {
        // Another start got there between the look above and the claim.
        if (options.selfTest) {
            std::fputs(alreadyRunning, stderr);
            return selfTestRefused;
        }
        if (tessul::SingleInstance::handOver(options.files)) {
            return 0;
        }
    }
    const tessul::QuitSignals quitSignals;

    QApplication::setWindowIcon(tessul::applicationIcon());
    QApplication::setStyle(tessul::Theme::makeStyle());
    // Our own light or dark table, whichever the desktop's palette is closer to.
    tessul::Theme::use(tessul::Theme::appearanceOf(QApplication::palette()));

    tessul::AppServices services = tessul::PlatformServices::make();
    // The new process of a relaunch must become the instance, not hand over to this one.
    services.startInstance = [&instance] {
        instance.release();
        // No arguments: a first run's "--snapshot" or "--selftest" is not repeated.
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    };
    tessul::TessulApp tessul(std::move(services), options);
    QObject::connect(&instance, &tessul::SingleInstance::requested, &tessul,
                     &tessul::TessulApp::open);
    // Log-out: what is pending goes to the disk now; the session's SIGTERM ends us.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &tessul,
                     [&tessul](QSessionManager&) { tessul.model().flushFiles(); });
    tessul.start();
    return QApplication::exec();
}
