#include "ui/SelfTest.h"

#include "app/AppFolders.h"
#include "app/AppModel.h"
#include "app/InputDevice.h"
#include "app/KeyTap.h"
#include "app/Recorder.h"
#include "app/RenderService.h"
#include "app/SoundEngine.h"
#include "app/SystemLog.h"
#include "ui/app/StrayKeyGuard.h"
#include "ui/app/Windows.h"
#include "ui/simple/SimpleWindow.h"
#include "ui/theme/NumberText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tessul::SelfTest {

namespace {

constexpr int audioCheckMs = 2800;
constexpr int tapCheckMs = 10000;
constexpr double recordSeconds = 3.0;
// Shorter than recordSeconds, so that the check stops the capture itself while it should still be
// running.
constexpr int recordStopMs = 1500;

void line(const QString& text) {
    SystemLog::write((QStringLiteral("Tessul selftest: ") + text).toStdString());
}

QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Tries a real write instead of reading permissions. QSaveFile writes a temporary file and renames
// it on commit, so creating, writing and renaming must all work for a yes. The probe is removed
// whatever the outcome, and an error from that does not change the result.
bool folderWritable(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / ".selftest";
    QSaveFile file(QString::fromStdString(probe.string()));
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write("ok", 2) == 2 && file.commit();
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return written;
}

void recordingLine(bool started, std::size_t samples, double peak, bool inUse) {
    line(cText("recording started=%s samples=%zu peak=%.4f mic in use while recording=%s",
               started ? "yes" : "no", samples, peak, inUse ? "yes" : "no"));
}

// Records 1.5 s of the 3 s asked for. It ends only a recording it started itself:
// never one the user runs, and nothing when its own start failed.
// Why the audio line shows no frames, when it shows none.
QString whyNothingRendered(AppModel& model) {
    if (model.sound().core().framesRendered() > 0) {
        return {};
    }
    if (!model.devices().serverAnswers() && !model.sound().output().buffer()) {
        return QStringLiteral(" (nothing rendered: no sound server answers)");
    }
    return QStringLiteral(" (nothing rendered: the output did not start)");
}

// Records 1.5 s of the 3 s asked for. It ends only a recording it started itself:
// never one the user runs, and nothing when its own start failed.
void microphoneCheck(AppModel& model) {
    Recorder& recorder = model.recorder();
    // Both are asked, the model and the recorder, because a capture seen by either one must not be
    // disturbed. A busy recorder and a failed start give the same log line.
    const bool busy = model.recording() || recorder.isRecording();
    if (busy || !recorder.start(recordSeconds)) {
        recordingLine(false, 0, 0, false);
        return;
    }
    QTimer::singleShot(recordStopMs, qApp, [weak = QPointer<AppModel>(&model)] {
        AppModel* m = weak.data();
        if (!m) {
            return;
        }
        // Asked before stop below, since the line reports whether the microphone was in use during
        // the capture.
        const bool inUse = InputDevice::inUse(m->devices());
        if (m->recording()) {
            // The user's recording has taken the capture over since: it stays theirs.
            recordingLine(true, 0, 0, inUse);
            return;
        }
        const std::vector<float> samples = m->recorder().stop();
        // Stays 0 when no samples came back, so an empty capture and a silent one differ only in
        // the sample count.
        double peak = 0;
        for (const float s : samples) {
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
        }
        recordingLine(true, samples.size(), peak, inUse);
    });
}

} // namespace

QuietKeys quietKeys(AppModel& model) {
    // Never shown: it gets a native window, so that keys come in as the window
    // system's would, and is never mapped. Its buttons would open windows through a
    // helper of its own.
    Windows windows(model);
    // Declared after `windows`, so it is destroyed first: the SimpleWindow it owns was given a
    // reference to `windows`, which must outlive it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tessul"));
    window.resize(960, 640);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new SimpleWindow(model, windows, &window);
    layout->addWidget(view);
    // Asking for the id forces the native window into being without showing it. Without that,
    // windowHandle() below would be null and no key would be sent.
    window.winId();
    StrayKeyGuard::install(); // watches every window, this one included
    view->setFocus();

    struct Press {
        Qt::Key key;
        const char* text;
    };
    // "a", space, return and left arrow, with no modifier.
    const Press presses[] = {
        {Qt::Key_A, "a"}, {Qt::Key_Space, " "}, {Qt::Key_Return, "\r"}, {Qt::Key_Left, ""}};
    // The guard is shared by the whole app and its count may not start at 0, so only the
    // difference over these presses is reported.
    const int before = StrayKeyGuard::shared().taken();
    for (const Press& p : presses) {
        if (QWindow* handle = window.windowHandle()) {
            QKeyEvent press(QEvent::KeyPress, p.key, Qt::NoModifier, QString::fromLatin1(p.text));
            // Sent to the QWindow and not to a widget, so that Qt itself routes the key to the
            // widget with the focus. sendEvent delivers before it returns, so the count can be
            // read right after the loop.
            QCoreApplication::sendEvent(handle, &press);
        }
    }
    QuietKeys out;
    out.taken = StrayKeyGuard::shared().taken() - before;
    // The window's own focus widget, not the application's: this window is never active, but it
    // still remembers which child asked for the focus.
    QWidget* focus = window.focusWidget();
    out.focus =
        focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing");
    return out;
}

void run(AppModel& model, bool withMicrophone) {
    const QPointer<AppModel> weak(&model);

    line(cText("packs=%zu boards=%zu library=%zu board=", model.packs().size(),
               model.boards().size(), model.library().infos().size()) +
         QString::fromStdString(model.board().name) +
         cText(" sounds=%zu", model.board().sounds.size()));
    line(QStringLiteral("unreadable data: ") +
         (model.damage().isEmpty() ? QStringLiteral("none") : model.damage()));

    // The whole render of the board as played, here on the main thread and not
    // through the debounced service.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<VoiceBank> bank =
        RenderService::build(model.played(model.board()), model.library());
    const double millis = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    line(cText("full render %.0f ms, pools=%zu", millis, bank ? bank->pools().size() : 0));
    model.sound().setBank(std::move(bank));
    model.previewPhrase();

    const QuietKeys quiet = quietKeys(model);
    line(cText("quiet keys took %d of 4 (0 means the keys reached a control), focus on ",
               quiet.taken) +
         quiet.focus);

    const std::filesystem::path support = AppFolders::support();
    const bool writable = folderWritable(support);
    const bool sandboxed = std::getenv("FLATPAK_ID") || std::getenv("SNAP");
    line(QStringLiteral("sandboxed=") + yesNo(sandboxed) + QStringLiteral(" folder=") +
         QString::fromStdString(support.string()) + QStringLiteral(" writable=") + yesNo(writable) +
         QStringLiteral(" input monitoring=") + yesNo(model.tap().allowed()) +
         QStringLiteral(" tap=") +
         QString::fromUtf8(caseName(model.tapState()).data(),
                           static_cast<qsizetype>(caseName(model.tapState()).size())) +
         QStringLiteral(" shortcut=") + yesNo(model.hotKeyRegistered()) +
         QStringLiteral(" mic state readable=") + yesNo(InputDevice::canCheck(model.devices())));

    QTimer::singleShot(tapCheckMs, qApp, [weak] {
        // Only voices that carried a key-event time are counted: real key presses,
        // never the phrase.
        AppModel* m = weak.data();
        line(cText("keys heard through the tap=%lld",
                   m ? static_cast<long long>(m->measured().diagnostics().keys) : -1LL));
    });

    if (withMicrophone) {
        Recorder::requestAccess([weak](bool allowed) {
            line(QStringLiteral("microphone allowed=") + yesNo(allowed));
            if (AppModel* m = weak.data(); allowed && m) {
                microphoneCheck(*m);
            }
        });
    }

    QTimer::singleShot(audioCheckMs, qApp, [weak] {
        AppModel* m = weak.data();
        if (!m) {
            return;
        }
        SamplerCore& core = m->sound().core();
        line(cText("frames rendered=%lld keys started=%lld (phrase has 15) headphones=%s "
                   "binaural=%s",
                   static_cast<long long>(core.framesRendered()),
                   static_cast<long long>(core.keysStarted()), m->headphones() ? "yes" : "no",
                   m->binaural() ? "yes" : "no") +
             whyNothingRendered(*m));
    });
}

} // namespace tessul::SelfTest
