// The user's own keyboard as a new sound: a microphone recording or an audio file is
// cut into keystrokes, the cleanest are offered in an import session, and those the
// user keeps become user samples and a one-layer sound.
#include "app/AppModel.h"

#include "app/Recorder.h"
#include "app/platform/AudioFiles.h"
#include "core/DSP.h"
#include "core/Slicer.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <variant>

namespace tessul {

namespace {

const QString needsAccess =
    QStringLiteral("Tessul needs microphone access to record your keyboard.");
const QString couldNotStart = QStringLiteral("Couldn't start the microphone.");
const QString couldNotRead = QStringLiteral("Couldn't read that file.");
const QString noKeystrokes =
    QStringLiteral("No keystrokes found. Press keys one at a time, a little apart.");
const QString tooQuiet = QStringLiteral("The keystrokes were too quiet or too close together. "
                                        "Try again nearer the mic, one key at a time.");

constexpr double sliceRate = 48000;
constexpr std::int64_t offeredStrokes = 16;
constexpr double minSnrDb = 30;

} // namespace

void AppModel::startRecording() {
    const std::uint64_t request = ++accessRequest_;
    const QPointer<AppModel> self(this);
    Recorder::requestAccess([self, request](bool allowed) {
        // A model that is gone, or a request cancelled or asked again, is not answered.
        if (AppModel* model = self.data(); model && model->accessRequest_ == request) {
            model->recordingAllowed(allowed);
        }
    });
}

void AppModel::recordingAllowed(bool allowed) {
    if (!allowed) {
        setLastError(needsAccess);
        return;
    }
    const bool wasRecording = recorder_->isRecording();
    if (!recorder_->start(recordingSeconds)) {
        setLastError(couldNotStart);
        return;
    }
    // A recording that already ran keeps its start: its take began then.
    if (!wasRecording || !recordingStarted_) {
        recordingStarted_ = now();
    }
    recordingWatch_.start();
    setRecording(true);
}

void AppModel::cancelRecording() {
    ++accessRequest_;
    endRecording();
}

void AppModel::watchRecording() {
    if (!recordingStarted_ || (!recording_ && !recorder_->isRecording())) {
        // The record sheet ended it.
        recordingStarted_.reset();
        recordingWatch_.stop();
        return;
    }
    if (static_cast<double>(now() - *recordingStarted_) >= recordingDeadlineSeconds * 1e9) {
        // The sheet that should have ended it is gone: nobody is waiting for the take.
        endRecording();
    }
}

void AppModel::endRecording() {
    recordingStarted_.reset();
    recordingWatch_.stop();
    if (recorder_->isRecording()) {
        recorder_->stop();
    }
    if (recording_) {
        setRecording(false);
    }
}

namespace {

// A session of the cleanest strokes of the samples, or the text that says why there
// is none. Any thread.
std::variant<ImportSession, QString> slice(const std::vector<float>& samples,
                                           const std::string& name) {
    const std::vector<Slicer::Stroke> found = Slicer::strokes(samples, sliceRate);
    std::vector<Slicer::Stroke> best = Slicer::best(found, offeredStrokes, minSnrDb);
    if (best.empty()) {
        return found.empty() ? noKeystrokes : tooQuiet;
    }
    ImportSession session;
    session.name = name;
    session.strokes = std::move(best);
    for (std::size_t i = 0; i < session.strokes.size(); ++i) {
        session.selected.insert(static_cast<std::int64_t>(i));
    }
    session.foundTotal = static_cast<std::int64_t>(found.size());
    return session;
}

// Reads and slices an audio file to import. Any thread.
std::variant<ImportSession, QString> readRecording(const std::filesystem::path& file) {
    // The header tells the length before anything is decoded: an hour of audio is
    // 690 MB of samples.
    const std::optional<double> seconds = AudioFiles::headerSeconds(file);
    const bool cut = seconds && !(*seconds <= AppModel::importSeconds);
    std::optional<std::vector<float>> samples;
    if (seconds) {
        samples = cut ? AudioFiles::readFirst(file, AppModel::importSeconds)
                      : SampleLibrary::loadAudio(file);
    }
    if (!samples) {
        return couldNotRead;
    }
    // The file name as the desktop shows it, in UTF-8 whatever bytes it holds.
    std::string name =
        QFile::decodeName(QByteArray::fromStdString(file.stem().native())).toStdString();
    if (cut) {
        name += " (first 2 minutes)";
    }
    return slice(*samples, name);
}

} // namespace

void AppModel::importRecording(const std::filesystem::path& file) {
    if (importing_) {
        return; // one at a time: the Studio shows that one runs
    }
    setImporting(true);
    // Decoding and slicing two minutes of audio takes a while: not on the thread that
    // plays the keys.
    importJob_ = QtConcurrent::run([this, file] {
        auto result = std::make_shared<std::variant<ImportSession, QString>>(readRecording(file));
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                if (const auto* session = std::get_if<ImportSession>(&*result)) {
                    setImportSession(*session);
                } else {
                    setLastError(std::get<QString>(*result));
                }
                importDone();
            },
            Qt::QueuedConnection);
    });
}

void AppModel::startSession(const std::vector<float>& samples, const std::string& name) {
    auto result = slice(samples, name);
    if (auto* session = std::get_if<ImportSession>(&result)) {
        setImportSession(*session);
    } else {
        setLastError(std::get<QString>(result));
    }
}

void AppModel::finishImport() {
    if (!importSession_) {
        return;
    }
    const ImportSession session = std::move(*importSession_);
    const auto count = static_cast<std::int64_t>(session.strokes.size());
    std::vector<std::string> ids;
    for (const std::int64_t i : session.selected) {
        // The view edits the positions; one that names no stroke keeps nothing.
        if (i < 0 || i >= count) {
            continue;
        }
        std::vector<float> x = session.strokes[static_cast<std::size_t>(i)].samples;
        DSP::trimTail(x, -42);
        DSP::level(x, -21, -2);
        const std::string sampleName = session.name + " " + std::to_string(i + 1);
        ids.push_back(library_->addUser(std::move(x), sampleName, LayerPart::bottomOut).id);
    }
    setImportSession(std::nullopt);
    if (!ids.empty()) {
        addSound(session.name, ids);
    }
}

} // namespace tessul
