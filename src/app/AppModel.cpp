// Start-up, the settings and their side effects, and the periodic refreshes.
#include "app/AppModel.h"

#include "app/FileErrors.h"
#include "app/FileWriter.h"
#include "app/HotKey.h"
#include "app/InputDevice.h"
#include "app/KeyTap.h"
#include "app/OutputDevice.h"
#include "app/PacksFolder.h"
#include "app/Recorder.h"
#include "app/RenderService.h"
#include "app/SoundEngine.h"
#include "app/StartupHooks.h"
#include "core/BoardJson.h"
#include "core/KeyGroup.h"
#include "core/KeyLayout.h"
#include "core/KeySet.h"
#include "core/Latency.h"
#include "core/ModifierKeys.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <cmath>

namespace tessul {

namespace {

// The keys of the user defaults.
const QString hearMyselfKey = QStringLiteral("hearMyself");
const QString quietDuringCallsKey = QStringLiteral("quietDuringCalls");
const QString advancedKey = QStringLiteral("advanced");
const QString volumeKey = QStringLiteral("volume");
const QString outputKindKey = QStringLiteral("outputKind");
const QString boardKey = QStringLiteral("board");
const QString stageKey = QStringLiteral("stage");
const QString tweaksKey = QStringLiteral("tweaks");

// The hot key: K with Option and Command, which is Alt+Super+K here.
constexpr std::uint32_t muteKeyCode = 40;
constexpr std::uint32_t muteKeyModifiers = HotKey::command | HotKey::option;

// The volume a stored or assigned value stands for: the file is the user's to edit,
// and a NaN volume would silence the whole output.
double saneVolume(double volume) {
    // std::clamp lets NaN through, since no comparison with it holds, so the finite test has to
    // come first. A stored 1.7 becomes 1, -0.2 becomes 0, and NaN or an infinity becomes the
    // registered volume.
    return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : AppModel::registeredVolume;
}

} // namespace

// The constructor's last resort, when the store has neither the saved board nor any other. It has
// no sounds, so code that takes the first sound has to test for an empty list.
Board AppModel::emptyBoard() {
    BuildParts build;
    build.caseMaterial = CaseMaterial::plastic;
    build.plate = Plate::fr4;
    build.mount = Mount::top;
    build.keycapMaterial = KeycapMaterial::pbt;
    build.keycapProfile = KeycapProfile::cherry;
    return Board("empty", "No sounds", "", "#8E8E93", build, {}, {});
}

// The constructor reads this id back at the next start. An id that no longer names a board does no
// harm there, as the first board of the store is taken instead.
void AppModel::storeBoardID(const std::string& id) {
    defaults_->setValue(boardKey, QString::fromStdString(id));
}

// The order matters: the settings are read before the board is chosen, because the tweaks of that
// board come from them, and the writer exists before the library and the store that are given it.
// Keys and refreshes begin only with start().
AppModel::AppModel(AppServices services, QObject* parent)
    : QObject(parent), clock_(std::move(services.clock)), devices_(std::move(services.devices)),
      session_(std::move(services.session)), hotKeySource_(std::move(services.hotKeys)),
      startInstance_(std::move(services.startInstance)) {
    // Three of these were already moved into members by the initialiser list, so the members are
    // tested. The output is still in `services`, as it is moved only when the sound engine is
    // made.
    Q_ASSERT(devices_ && session_ && services.output && clock_);
    renderer_ = std::make_unique<RenderService>();
    defaults_ = std::make_unique<UserDefaults>(services.settingsFile);
    tap_ = std::make_unique<KeyTap>(std::move(services.keySources));
    sound_ = std::make_unique<SoundEngine>(std::move(services.output), *devices_, clock_);
    recorder_ = std::make_unique<Recorder>(std::move(services.input));
    rng_.seed(std::random_device{}());
    // The layouts are indexed by the number of their id, so layouts_ needs a place for the highest
    // LayoutID.
    for (const LayoutID id : allCases<LayoutID>()) {
        layouts_[static_cast<std::size_t>(id)] = KeyboardLayout::build(id);
    }
    poolKey_.reserve(64); // room for the pool keys of every sound id the model makes
    // The key path's fixed tables are made on first use: make them now, so that no
    // key event allocates.
    KeySet::stabilised();
    functionCodes();
    KeyLayout::column();
    ModifierKeys::deviceBits();

    // Stage and tweaks are left out on purpose of the reading code: readSettings() takes a missing
    // value for them as "never stored".
    defaults_->registerDefaults({{hearMyselfKey, true},
                                 {quietDuringCallsKey, true},
                                 {advancedKey, false},
                                 {volumeKey, registeredVolume},
                                 {outputKindKey, QStringLiteral("auto")},
                                 {boardKey, QStringLiteral("deep")}});
    readSettings();

    packs_ = SoundPack::all(PacksFolder::find());
    // Saves go to the disk in the background: a slider drag saves at every movement,
    // and a save that waits for the disk would hold up the keys. What it could not
    // write comes back to the main thread to be told.
    writer_ = std::make_unique<FileWriter>([this](const FileWriter::Outcome& outcome) {
        // The outcome is copied into the queued call, since the reference may be gone when the
        // main loop gets to it. With `this` as the context, Qt drops calls still waiting when the
        // model is destroyed.
        QMetaObject::invokeMethod(
            this, [this, outcome] { fileDone(outcome); }, Qt::QueuedConnection);
    });
    library_ = std::make_unique<SampleLibrary>(packs_, writer_.get());
    store_ = std::make_unique<BoardStore>(packs_, writer_.get());
    // Only collected here. Nothing can be connected to the model's signals while it is being
    // constructed, so start() does the telling.
    damage_ = damageNotice();
    if (auto* app = QCoreApplication::instance()) {
        // Saves may still be waiting in the background when the application quits; this writes
        // them out and reports those that failed.
        connect(app, &QCoreApplication::aboutToQuit, this, &AppModel::flushFiles);
    }

    const std::string saved = defaults_->value(boardKey).toString().toStdString();
    if (auto found = store_->board(saved)) {
        board_ = std::move(*found);
    } else if (const BoardList all = store_->all(); !all.empty()) {
        // The replacement is not written to the settings here, so the saved id stays as it was.
        board_ = all.front();
    } else {
        board_ = emptyBoard();
    }
    const auto entry = allTweaks_.find(board_.id);
    // A board that was never tweaked has no entry and starts from the default tweaks. The lookup
    // uses find(), so it adds no empty entry to the map that is saved later.
    tweaks_ = entry == allTweaks_.end() ? SimpleTweaks() : entry->second;
    boards_ = store_->all();
    editingSoundID_ = board_.sounds.empty() ? std::string() : board_.sounds.front().id;
    reference_ = board_;
    sound_->setVolume(static_cast<float>(volume_));

    // The timers are only set up here. start() sets the state and activity timers going, so
    // neither refresh runs on a model that has not been started.
    stateTimer_.setInterval(1000);
    activityTimer_.setInterval(200);
    connect(&stateTimer_, &QTimer::timeout, this, &AppModel::refreshState);
    connect(&activityTimer_, &QTimer::timeout, this, &AppModel::refreshActivity);
    // The model's own clock decides when a recording is over, so it looks often.
    recordingWatch_.setInterval(100);
    connect(&recordingWatch_, &QTimer::timeout, this, &AppModel::watchRecording);
    phraseDeadline_.setSingleShot(true);
    connect(&phraseDeadline_, &QTimer::timeout, this, &AppModel::startPhrase);
}

// These steps run before any member is destroyed, so an import or a callback that is still active
// finds the whole model in place.
AppModel::~AppModel() {
    // An import off the main thread reads the library.
    importJob_.waitForFinished();
    // The tap and the hot key call into the model; they go first.
    muteKey_.reset();
    tap_.reset();
}

// Connects the inputs first and then runs the first refresh, which is what starts the tap: onKey
// has to be set by then, or early keys would have no handler. `hooks` may be null, and `selfTest`
// counts only when there are hooks.
void AppModel::start(StartupHooks* hooks, bool selfTest) {
    if (started_) {
        return;
    }
    started_ = true;
    tap_->onKey = [this](std::int64_t code, bool down, std::uint64_t nanos) {
        Q_ASSERT(QThread::currentThread() == thread());
        key(code, down, nanos);
    };
    // The hot key source is moved away here, so a second pass would have none to give; the test of
    // started_ above prevents that.
    muteKey_ = std::make_unique<HotKey>(
        muteKeyCode, muteKeyModifiers,
        [this] {
            Q_ASSERT(QThread::currentThread() == thread());
            setSoundsOn(!soundsOn_);
        },
        std::move(hotKeySource_));
    stateTimer_.start();
    activityTimer_.start();
    if (hooks) {
        hooks->installStrayKeyGuard(*this);
    }
    // The timer's first tick comes a second later; this call opens the tap and fills in the states
    // at once.
    refreshState();
    applyStage();
    scheduleRender(0);
    refreshEditorWave();
    if (!damage_.isEmpty()) {
        setLastError(damage_);
    }
    if (hooks) {
        if (selfTest) {
            hooks->selfTest(*this);
        }
        hooks->snapshotIfAsked(*this);
    }
}

namespace {

// "a.json, b.json", or the first few and how many more.
QString someNames(const std::vector<std::string>& names) {
    constexpr std::size_t shown = 5;
    QStringList list;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
        list << QString::fromStdString(names[i]);
    }
    QString text = list.join(QStringLiteral(", "));
    // Exactly five names are listed with nothing after them; seven give the first five and " and 2
    // more".
    if (names.size() > shown) {
        text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    }
    return text;
}

} // namespace

// Builds one text from up to three sentences: boards, the recordings' index, and single
// recordings. It is empty when everything could be read, which start() tests before it shows an
// error.
QString AppModel::damageNotice() const {
    // "One of your boards could not be read and was set aside: a.json." and the like.
    const auto unread = [](const std::vector<std::string>& names, const QString& what,
                           const QString& one, const QString& many) {
        const QString count =
            names.size() == 1 ? QStringLiteral("One") : QString::number(names.size());
        // All four texts are put in by one arg() call, so a file name that happens to contain "%1"
        // is not taken for a place to fill. Three damaged recordings give "3 of your recordings
        // could not be read: a, b, c."
        return QStringLiteral("%1 of your %2 could not be read%3: %4.")
            .arg(count, what, names.size() == 1 ? one : many, someNames(names));
    };
    QStringList parts;
    if (const auto& boards = store_->unreadable(); !boards.empty()) {
        parts << unread(boards, QStringLiteral("boards"), QStringLiteral(" and was set aside"),
                        QStringLiteral(" and were set aside"));
    }
    if (library_->indexSetAside()) {
        parts << QStringLiteral("The list of your recordings could not be read and was set "
                                "aside as index.json.bad.");
    }
    if (const auto& samples = library_->unreadable(); !samples.empty()) {
        // Recordings are not set aside, so the words for that are left empty in both the singular
        // and the plural.
        parts << unread(samples, QStringLiteral("recordings"), {}, {});
    }
    return parts.join(QLatin1Char(' '));
}

// Settings ------------------------------------------------------------------------

void AppModel::readSettings() {
    soundsOn_ = defaults_->value(hearMyselfKey).toBool();
    quietDuringCalls_ = defaults_->value(quietDuringCallsKey).toBool();
    advanced_ = defaults_->value(advancedKey).toBool();
    bool isNumber = false;
    const double volume = defaults_->value(volumeKey).toDouble(&isNumber);
    volume_ = isNumber ? saneVolume(volume) : registeredVolume;
    // A kind that is unknown, perhaps from a file edited by hand, falls back to automatic.
    outputKind_ = parse<OutputKind>(defaults_->value(outputKindKey).toString().toStdString())
                      .value_or(OutputKind::auto_);
    stage_ = StageSpec();
    if (const QVariant stored = defaults_->value(stageKey); stored.isValid()) {
        try {
            stage_ = BoardJson::decodeStage(stored.toByteArray().toStdString());
        } catch (const JsonError&) {
            stage_ = StageSpec();
        }
    }
    allTweaks_.clear();
    if (const QVariant stored = defaults_->value(tweaksKey); stored.isValid()) {
        allTweaks_ = TweaksJson::decode(stored.toByteArray().toStdString()).value_or(TweaksMap{});
    }
}

void AppModel::saveStage() {
    try {
        defaults_->setValue(stageKey, QByteArray::fromStdString(BoardJson::encodeStage(stage_)));
    } catch (const JsonError&) {
        // A stage that cannot be written keeps its value in memory only.
    }
}

void AppModel::saveTweaks() {
    // Tweaks are kept per board, so board_ must still be the board that tweaks_ belongs to when
    // this runs; otherwise they would be stored under another board's id.
    allTweaks_[board_.id] = tweaks_;
    writeTweaks();
}

void AppModel::writeTweaks() {
    // When the map cannot be encoded, the text stored before is left as it is.
    if (const auto text = TweaksJson::encode(allTweaks_)) {
        defaults_->setValue(tweaksKey, QByteArray::fromStdString(*text));
    }
}

void AppModel::setSoundsOn(bool on) {
    soundsOn_ = on;
    defaults_->setValue(hearMyselfKey, on);
    emit soundsOnChanged();
    // silence() is worked out from several flags and has no setter, so whatever changes one of
    // those flags must also announce the silence.
    emit silenceChanged();
}

void AppModel::setQuietDuringCalls(bool on) {
    quietDuringCalls_ = on;
    defaults_->setValue(quietDuringCallsKey, on);
    emit quietDuringCallsChanged();
    emit silenceChanged();
}

void AppModel::setAdvanced(bool on) {
    advanced_ = on;
    defaults_->setValue(advancedKey, on);
    emit advancedChanged();
}

void AppModel::setVolume(double volume) {
    volume_ = saneVolume(volume);
    // The corrected volume_ is stored and played, not the argument, so a value out of range
    // reaches neither the settings nor the engine.
    defaults_->setValue(volumeKey, volume_);
    sound_->setVolume(static_cast<float>(volume_));
    emit volumeChanged();
}

void AppModel::setOutputKind(OutputKind kind) {
    outputKind_ = kind;
    // Stored by name, which readSettings() parses back; renaming a case would make an existing
    // setting fall back to automatic.
    defaults_->setValue(outputKindKey, QString::fromUtf8(caseName(kind)));
    emit outputKindChanged();
    emit binauralChanged();
}

void AppModel::setStage(const StageSpec& stage) {
    stage_ = stage;
    saveStage();
    applyStage();
    emit stageChanged();
    // The placement decides in binaural(), so a new stage can change that answer too.
    emit binauralChanged();
}

void AppModel::setTweaks(const SimpleTweaks& tweaks) {
    tweaks_ = tweaks;
    saveTweaks();
    scheduleRender(0.12);
    emit tweaksChanged();
}

void AppModel::setComparing(bool comparing) {
    comparing_ = comparing;
    scheduleRender(0);
    emit comparingChanged();
}

// Not stored in the settings. The flag silences the keys through silence(), and refreshState()
// uses it to keep the application's own capture from counting as a call.
void AppModel::setRecording(bool recording) {
    recording_ = recording;
    emit recordingChanged();
    emit silenceChanged();
}

void AppModel::setStudioTab(StudioTab tab) {
    studioTab_ = tab;
    emit studioTabChanged();
}

void AppModel::setSelection(const KeySelection& selection) {
    selection_ = selection;
    emit selectionChanged();
}

void AppModel::setEditingSoundID(const std::string& id) {
    editingSoundID_ = id;
    emit editingSoundIDChanged();
}

void AppModel::setEditingRelease(bool release) {
    editingRelease_ = release;
    emit editingReleaseChanged();
}

void AppModel::setImportSession(const OptionalImportSession& session) {
    importSession_ = session;
    emit importSessionChanged();
}

void AppModel::setLastError(const OptionalText& error) {
    // There is room for one text: a new error replaces the last, and nullopt clears it.
    lastError_ = error;
    emit lastErrorChanged();
}

void AppModel::setBoard(const Board& board) {
    // Only the board is replaced: its id is not stored, its tweaks are not loaded and no render is
    // scheduled here.
    board_ = board;
    emit boardChanged();
}

void AppModel::setBoards(const BoardList& boards) {
    boards_ = boards;
    emit boardsChanged();
}

void AppModel::boardsFromStore() {
    setBoards(store_->all());
}

void AppModel::setEditorWave(SampleBuffer wave) {
    editorWave_ = std::move(wave);
    emit editorWaveChanged();
}

// Refreshes -----------------------------------------------------------------------

void AppModel::assignTapState(TapState state) {
    // The assign functions are called at every refresh, once a second, so they emit only on a real
    // change. The public setters above emit even when the value stays the same.
    if (tapState_ != state) {
        tapState_ = state;
        emit tapStateChanged();
    }
}

void AppModel::assignSecureInput(bool on) {
    if (secureInput_ != on) {
        secureInput_ = on;
        emit secureInputChanged();
        emit silenceChanged();
    }
}

void AppModel::assignMicInUse(bool on) {
    if (micInUse_ != on) {
        micInUse_ = on;
        emit micInUseChanged();
        emit silenceChanged();
    }
}

void AppModel::assignOnBluetooth(bool on) {
    if (onBluetooth_ != on) {
        onBluetooth_ = on;
        emit onBluetoothChanged();
    }
}

void AppModel::assignHeadphones(bool on) {
    if (headphones_ != on) {
        headphones_ = on;
        emit headphonesChanged();
        // Sent even when the output kind is fixed to headphones or speakers, where binaural()
        // keeps its answer; listeners should read the value again and not assume that it flipped.
        emit binauralChanged();
    }
}

void AppModel::assignSoundServerMissing(bool missing) {
    if (soundServerMissing_ != missing) {
        soundServerMissing_ = missing;
        emit soundServerMissingChanged();
    }
}

// Polls the tap, the session and the devices, and passes what it finds to the assign functions,
// which tell the views. The tap is repaired here too, so a lost one is back within about a second
// if it can be started.
void AppModel::refreshState() {
    TapState state = TapState::needsPermission;
    if (tap_->allowed()) {
        if (tap_->hasTap() && !tap_->enabled()) {
            // Nothing re-enables a Linux tap by itself: a lost X connection or vanished
            // keyboards stay deaf until the tap is made anew.
            tap_->stop();
        }
        // Reached at every refresh while keys are allowed, also with a tap that is running, so
        // KeyTap::start() has to bear being called again and still return true then.
        state = tap_->start() ? TapState::listening : TapState::needsRelaunch;
    } else if (tap_->hasTap()) {
        // The permission went away while a tap was open, so the tap is closed; the state stays
        // needsPermission.
        tap_->stop();
    }
    assignSecureInput(session_->locked());
    // The application's own capture is no call: neither a recording of the board's
    // owner nor the self-test's check of the microphone.
    assignMicInUse(InputDevice::inUse(*devices_) && !recording_ && !recorder_->isRecording());
    assignOnBluetooth(OutputDevice::isBluetooth(*devices_));
    assignHeadphones(OutputDevice::isHeadphones(*devices_));
    // A stream of our own means a server, whatever the device facts say.
    const bool answers = devices_->serverAnswers() || sound_->output().buffer().has_value();
    // One answer sets the count back to 0, so only an unbroken row of refreshes without a server
    // is reported, and a server that is briefly restarting need not be.
    refreshesWithoutServer_ = answers ? 0 : refreshesWithoutServer_ + 1;
    assignSoundServerMissing(refreshesWithoutServer_ >= serverMissingRefreshes);
    assignTapState(state);
    refreshDiagnostics();
}

void AppModel::refreshActivity() {
    // Times are in nanoseconds, so this is 250 ms after the last key. With a look every 200 ms,
    // the typing state ends between about 250 and 450 ms after that key. Before the first key
    // lastKey_ is empty and nothing counts as typing.
    const bool typing = lastKey_ && now() - *lastKey_ < 250'000'000ull;
    if (activity_.typing() != typing) {
        activity_.setTyping(typing);
    }
}

void AppModel::refreshDiagnostics() {
    const Diagnostics& current = measured_.diagnostics();
    // Starts as a copy, so that a field not measured here keeps its value, and is published only
    // if something differs.
    Diagnostics next = current;
    next.keyToAppMillis = Latency::lastMillis();
    next.keyToAppMaxMillis = Latency::maxMillis();
    next.keys = Latency::count();
    const auto stream = sound_->output().buffer();
    next.deviceMillis = OutputDevice::latencyMillis(*devices_, stream);
    next.deviceBuffer = OutputDevice::bufferFrames(*devices_, stream);
    next.engineRunning = sound_->isRunning();
    if (next != current) {
        measured_.setDiagnostics(next);
    }
}

// Read-only members ---------------------------------------------------------------

OptionalSilence AppModel::silence() const {
    // The first reason that holds is the one given: with the sounds switched off during a call the
    // answer is off, not micInUse. No value means that nothing silences the keys.
    if (recording_) {
        return Silence::recording;
    }
    if (!soundsOn_) {
        return Silence::off;
    }
    if (quietDuringCalls_ && micInUse_) {
        return Silence::micInUse;
    }
    if (secureInput_) {
        return Silence::secureInput;
    }
    return std::nullopt;
}

bool AppModel::binaural() const {
    // Close placement outranks the output kind, even when headphones were chosen by hand.
    if (stage_.placement == Placement::close) {
        return false;
    }
    switch (outputKind_) {
    case OutputKind::auto_:
        return headphones_;
    case OutputKind::headphones:
        return true;
    case OutputKind::speakers:
        return false;
    }
    // Reached only if outputKind_ holds a number that is none of the cases.
    return false;
}

QString AppModel::credits() const {
    QStringList entries;
    for (const SoundPack& pack : packs_) {
        entries << QString::fromStdString(pack.manifest.name + ": " + pack.manifest.credit);
    }
    return entries.join(QStringLiteral("\n\n"));
}

void AppModel::audition(const std::vector<float>& buffer, float gain) {
    sound_->audition(buffer, gain);
}

float AppModel::recorderLevel() const {
    return recorder_->level();
}

std::vector<float> AppModel::stopRecorder() {
    return recorder_->stop();
}

// Must run on the model's thread, which is the one allowed to deliver its posted events. Flushing
// the writer leaves its outcomes queued as fileDone() calls; they are delivered next, and only
// then is there something for tellUnsaved() to tell.
void AppModel::flushFiles() {
    defaults_->sync();
    writer_->flush();
    // What the writer reported is told now, not after the caller has moved on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // fileDone() has also queued a call of this; whichever comes second finds the list empty and
    // returns.
    tellUnsaved();
}

void AppModel::fileDone(const FileWriter::Outcome& outcome) {
    if (!outcome.error) {
        unsaved_.erase(outcome.file);
        return;
    }
    // A file that keeps failing for the same reason is told once, not at every retry
    // or slider step; it is told again once it was saved and fails anew.
    const auto [it, added] = unsaved_.try_emplace(outcome.file, outcome.error);
    // try_emplace() has just stored the error of a new entry, so the comparison alone would hold
    // for a first failure too; `added` keeps that one from being dropped. A full disk reported
    // twice is told once, but a different error after it is told again.
    if (!added && it->second == outcome.error) {
        return;
    }
    it->second = outcome.error;
    const QString label = QString::fromStdString(outcome.label);
    Untold untold{outcome.removal ? QStringLiteral("delete") : QStringLiteral("save"),
                  {},
                  FileErrors::reason(outcome.error)};
    // Boards are known by the name of their folder, so this text has to match the one the board
    // store uses. Among the other files, an empty label stands for the index of the recordings.
    if (outcome.file.parent_path().filename() == "Boards") {
        untold.what = QStringLiteral("the board \u201c%1\u201d").arg(label);
    } else if (outcome.label.empty()) {
        untold.what = QStringLiteral("the list of your recordings");
    } else {
        untold.what = QStringLiteral("the recording \u201c%1\u201d").arg(label);
    }
    // The failures of one save (a recording and the index, say) are told in one text.
    if (untold_.empty()) {
        QMetaObject::invokeMethod(this, &AppModel::tellUnsaved, Qt::QueuedConnection);
    }
    untold_.push_back(std::move(untold));
}

void AppModel::tellUnsaved() {
    if (untold_.empty()) {
        return;
    }
    const Untold& first = untold_.front();
    QString what = first.what;
    // The first failure gives the verb, the name and the reason, and the rest are only counted:
    // four failures read "and 3 other files".
    if (untold_.size() == 2) {
        what += QStringLiteral(" and one other file");
    } else if (untold_.size() > 2) {
        what += QStringLiteral(" and %1 other files").arg(untold_.size() - 1);
    }
    setLastError(QStringLiteral("Couldn't %1 %2: %3.").arg(first.verb, what, first.why));
    // `first` refers into this list, so it is emptied only after the text is built. Empty again,
    // it lets the next failure queue a new telling.
    untold_.clear();
}

bool AppModel::hotKeyRegistered() const {
    // False until start() has made the hot key.
    return muteKey_ && muteKey_->registered();
}

} // namespace tessul
