// The one application model: every piece of state the views show, as observable
// properties, every service (sound engine, render service, key tap, hot key,
// recorder, sample library, board store), the board list, the current board and the
// settings, and every operation the views call. Views read its properties, connect
// to their signals and call its operations; they never reach a service.
//
// It is made once, after the QApplication, and never torn down: construct it with the
// platform's services, then start() it. Main thread only.
#pragma once

#include "app/AppServices.h"
#include "app/BoardStore.h"
#include "app/FileWriter.h"
#include "app/ImportSession.h"
#include "app/KeySelection.h"
#include "app/Measured.h"
#include "app/SampleLibrary.h"
#include "app/Silence.h"
#include "app/SimpleTweaks.h"
#include "app/StudioTab.h"
#include "app/TapState.h"
#include "app/TypingActivity.h"
#include "app/UserDefaults.h"
#include "core/Board.h"
#include "core/KeyboardLayout.h"
#include "core/Limits.h"
#include "core/SoundPack.h"
#include "core/StageSpec.h"
#include "core/TypingDynamics.h"
#include "core/VoiceBank.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tessul {

class HotKey;
class KeyTap;
class Recorder;
class RenderService;
class SoundEngine;
class StartupHooks;

using BoardList = std::vector<Board>;
using SampleBuffer = std::vector<float>;
using OptionalImportSession = std::optional<ImportSession>;
using OptionalText = std::optional<QString>;
using OptionalSilence = std::optional<Silence>;

class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(tessul::TapState tapState READ tapState NOTIFY tapStateChanged)
    Q_PROPERTY(bool secureInput READ secureInput NOTIFY secureInputChanged)
    Q_PROPERTY(bool micInUse READ micInUse NOTIFY micInUseChanged)
    Q_PROPERTY(bool onBluetooth READ onBluetooth NOTIFY onBluetoothChanged)
    Q_PROPERTY(bool headphones READ headphones NOTIFY headphonesChanged)
    Q_PROPERTY(bool soundServerMissing READ soundServerMissing NOTIFY soundServerMissingChanged)
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged)
    Q_PROPERTY(bool soundsOn READ soundsOn WRITE setSoundsOn NOTIFY soundsOnChanged)
    Q_PROPERTY(bool quietDuringCalls READ quietDuringCalls WRITE setQuietDuringCalls NOTIFY
                   quietDuringCallsChanged)
    Q_PROPERTY(bool advanced READ advanced WRITE setAdvanced NOTIFY advancedChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(
        tessul::OutputKind outputKind READ outputKind WRITE setOutputKind NOTIFY outputKindChanged)
    Q_PROPERTY(tessul::StageSpec stage READ stage WRITE setStage NOTIFY stageChanged)
    Q_PROPERTY(tessul::BoardList boards READ boards NOTIFY boardsChanged)
    Q_PROPERTY(tessul::Board board READ board NOTIFY boardChanged)
    Q_PROPERTY(tessul::SimpleTweaks tweaks READ tweaks WRITE setTweaks NOTIFY tweaksChanged)
    Q_PROPERTY(
        tessul::StudioTab studioTab READ studioTab WRITE setStudioTab NOTIFY studioTabChanged)
    Q_PROPERTY(
        tessul::KeySelection selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(std::string editingSoundID READ editingSoundID WRITE setEditingSoundID NOTIFY
                   editingSoundIDChanged)
    Q_PROPERTY(bool editingRelease READ editingRelease WRITE setEditingRelease NOTIFY
                   editingReleaseChanged)
    Q_PROPERTY(tessul::SampleBuffer editorWave READ editorWave NOTIFY editorWaveChanged)
    Q_PROPERTY(bool comparing READ comparing WRITE setComparing NOTIFY comparingChanged)
    Q_PROPERTY(tessul::OptionalImportSession importSession READ importSession WRITE setImportSession
                   NOTIFY importSessionChanged)
    Q_PROPERTY(
        tessul::OptionalText lastError READ lastError WRITE setLastError NOTIFY lastErrorChanged)
    Q_PROPERTY(tessul::OptionalSilence silence READ silence NOTIFY silenceChanged)
    Q_PROPERTY(bool binaural READ binaural NOTIFY binauralChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)

public:
    // The seconds a preview phrase waits at most for the bank it was asked for.
    static constexpr double phraseWaitSeconds = 2;
    // Key gains beyond these play as these; board files come from other people.
    static constexpr double minKeyGainDb = -96;
    static constexpr double maxKeyGainDb = 24;
    static constexpr double registeredVolume = 0.7;

    // Reads the settings, finds the packs, loads the sample library and the board store
    // and chooses the start-up board. Writes nothing; nothing listens or sounds yet.
    explicit AppModel(AppServices services, QObject* parent = nullptr);
    ~AppModel() override;
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // Connects the key tap, the hot key and the timers, runs the views' start-up steps,
    // refreshes the state (which starts the key tap when input monitoring is allowed),
    // applies the stage and asks for the first render; then the self-test when asked
    // for, and the snapshot tool. Once.
    void start(StartupHooks* hooks = nullptr, bool selfTest = false);

    // Published state.
    TapState tapState() const { return tapState_; }
    bool secureInput() const { return secureInput_; }
    bool micInUse() const { return micInUse_; }
    bool onBluetooth() const { return onBluetooth_; }
    bool headphones() const { return headphones_; }
    // No sound server has answered for a few seconds: nothing can sound. Cleared as
    // soon as one answers.
    bool soundServerMissing() const { return soundServerMissing_; }
    static constexpr int serverMissingRefreshes = 3;
    bool recording() const { return recording_; }
    bool soundsOn() const { return soundsOn_; }
    bool quietDuringCalls() const { return quietDuringCalls_; }
    bool advanced() const { return advanced_; }
    double volume() const { return volume_; }
    OutputKind outputKind() const { return outputKind_; }
    const StageSpec& stage() const { return stage_; }
    const BoardList& boards() const { return boards_; }
    const Board& board() const { return board_; }
    const SimpleTweaks& tweaks() const { return tweaks_; }
    StudioTab studioTab() const { return studioTab_; }
    const KeySelection& selection() const { return selection_; }
    const std::string& editingSoundID() const { return editingSoundID_; }
    bool editingRelease() const { return editingRelease_; }
    const SampleBuffer& editorWave() const { return editorWave_; }
    bool comparing() const { return comparing_; }
    const OptionalImportSession& importSession() const { return importSession_; }
    const OptionalText& lastError() const { return lastError_; }
    TypingActivity& activity() { return activity_; }
    Measured& measured() { return measured_; }

    // Why keys make no sound now; none when they sound.
    OptionalSilence silence() const;
    // Whether voices get the earphone stage.
    bool binaural() const;
    bool canUndo() const { return !undoStack_.empty(); }
    // Whether a board file or a recording is being imported: the work runs off the main
    // thread. Meanwhile a recording to import is ignored, board files wait.
    bool importing() const { return importing_; }

    // Each assignment stores or applies what the setting asks for and notifies, also
    // when the value is unchanged.
    void setRecording(bool recording);
    void setSoundsOn(bool on);
    void setQuietDuringCalls(bool on);
    void setAdvanced(bool on);
    // A value that is not finite gives 0.7; others are clamped to 0 ... 1.
    void setVolume(double volume);
    void setOutputKind(OutputKind kind);
    void setStage(const StageSpec& stage);
    void setTweaks(const SimpleTweaks& tweaks);
    void setStudioTab(StudioTab tab);
    void setSelection(const KeySelection& selection);
    void setEditingSoundID(const std::string& id);
    void setEditingRelease(bool release);
    void setComparing(bool comparing);
    void setImportSession(const OptionalImportSession& session);
    void setLastError(const OptionalText& error);

    // Read-only members the views may use.
    const std::optional<Board>& reference() const { return reference_; }
    const SampleLibrary& library() const { return *library_; }
    const std::vector<SoundPack>& packs() const { return packs_; }
    // "Name: credit" of every pack, a blank line between them.
    QString credits() const;
    // Starts a new instance of the program, with no arguments, and quits this one. The
    // hot key and the key tap are let go of first: the X server gives a key grab to one
    // client only, and the new instance must get it.
    void relaunch();
    // Plays a buffer once, centred, through the live output (the Studio's previews).
    void audition(const std::vector<float>& buffer, float gain);
    // The record sheet's meter and stop.
    float recorderLevel() const;
    std::vector<float> stopRecorder();

    // What of the user's boards and recordings could not be read at start-up, in one
    // text; empty when all was read. start() makes it the lastError.
    const QString& damage() const { return damage_; }

    // The board as played and rendered: `board` with the current tweaks applied.
    Board played(const Board& board) const;
    // Renders the stroke open in the sound editor into editorWave.
    void refreshEditorWave();
    // Plays the demonstration phrase on the current board, unless sounds are silenced
    // for another reason than a locked session. While a bank the model asked for is
    // still being made, the phrase waits for it (2 s at most).
    void previewPhrase();

    // Board editing. Every change of the current board goes through edit(): a change
    // that leaves the board equal is dropped; the first change of a built-in board
    // makes a user copy; edits 0.6 s apart or closer share one undo step (60 kept);
    // each edit saves the board and asks for a render 0.15 s later. A change that
    // would make the board larger than a board may be is refused with `lastError`,
    // and the board is published again so that a view shows what it still holds.
    // Returns whether the board is now as the change made it.
    using BoardChange = std::function<void(Board&)>;
    bool edit(const BoardChange& change);
    void undo();

    // Board management.
    void selectBoard(const std::string& id);
    void newBoard();
    // Spaces and tabs around the name are dropped; an empty name changes nothing.
    void renameBoard(const std::string& name);
    // A user board only; when it was current, the first built-in board (else the
    // first board left, else the empty board) becomes current.
    void deleteBoard(const std::string& id);

    // The keys and sounds of the Studio's selection.
    std::vector<std::int64_t> selectedKeys() const;
    Assignment currentAssignment() const;
    std::vector<SoundSpec> selectedSounds() const;
    // How many keys of the layout play the sound.
    std::int64_t usage(const std::string& soundID) const;

    // Key and group edits.
    using AssignmentChange = std::function<void(Assignment&)>;
    void assign(const AssignmentChange& change);
    void assignSound(const std::string& soundID, std::int64_t keyCode);
    void resetSelection();

    // Sound edits.
    void addSound(const std::string& name, const std::vector<std::string>& samples);
    void duplicateSoundFromSelection();
    void duplicateSound();
    void deleteSound(const std::string& soundID);
    using SoundChange = std::function<void(SoundSpec&)>;
    void editSound(const SoundChange& change);
    using StrokeChange = std::function<void(StrokeSpec&)>;
    // The press stroke, or the release stroke (made when missing) while editingRelease.
    void editStroke(const StrokeChange& change);

    // The board that is current when there is no board at all: no sounds, so every
    // key stays silent. It is never saved or listed.
    static Board emptyBoard();

    // Recording the user's keyboard and importing recordings. Failures set lastError.
    // The longest recording, and when the model ends one that nothing else has ended.
    static constexpr double recordingSeconds = 20;
    static constexpr double recordingDeadlineSeconds = 20.5;
    // The part of a longer audio file that an import reads.
    static constexpr double importSeconds = 120;
    // Asks for the microphone and, once allowed, records at most 20 s: `recording`
    // turns true when it runs. The record sheet ends it with stopRecorder() and
    // setRecording(false).
    void startRecording();
    // Voids a start still waiting for its answer and stops a running recording,
    // discarding the take: `recording` is false afterwards.
    void cancelRecording();
    // Reads an audio file, its first two minutes when it is longer, and opens an import
    // session named after it. Returns at once: `importing` is true until it is done.
    void importRecording(const std::filesystem::path& file);
    // Cuts mono 48 kHz samples into keystrokes and opens an import session with the 16
    // cleanest, each at least 30 dB above the noise.
    void startSession(const std::vector<float>& samples, const std::string& name);
    // Stores the kept strokes of the open session as user samples, closes it, and adds
    // a sound that plays them.
    void finishImport();

    // Board files. Failures set lastError. An import returns at once; `importing` is
    // true until it is done, and its board is current when it succeeded. Board files
    // imported meanwhile wait their turn.
    void exportBoard(const std::filesystem::path& file);
    void importBoard(const std::filesystem::path& file);
    struct BoardImport;
    // Board files larger than this are refused before they are read.
    static constexpr std::uintmax_t maxBoardFileBytes = Limits::boardFileBytes;

    // The 1 s state refresh: input monitoring and the key tap, the session lock, the
    // microphone, the output device, the diagnostics. The state timer calls it.
    void refreshState();
    // The 0.2 s typing-indicator refresh. The activity timer calls it.
    void refreshActivity();
    // Fills measured().diagnostics() from the latency counters and the output.
    void refreshDiagnostics();

    // The services, for the program's own wiring and for tests.
    SoundEngine& sound() { return *sound_; }
    KeyTap& tap() { return *tap_; }
    Recorder& recorder() { return *recorder_; }
    const DeviceFacts& devices() const { return *devices_; }
    const UserDefaults& defaults() const { return *defaults_; }
    bool hotKeyRegistered() const;
    // Waits until every setting and file asked for so far has been written, or has
    // failed and been told (the application's quit does this too).
    void flushFiles();
    // Whether a render the model asked for has not been installed yet.
    bool renderPending() const { return renderPending_; }

signals:
    void tapStateChanged();
    void secureInputChanged();
    void micInUseChanged();
    void onBluetoothChanged();
    void headphonesChanged();
    void soundServerMissingChanged();
    void recordingChanged();
    void soundsOnChanged();
    void quietDuringCallsChanged();
    void advancedChanged();
    void volumeChanged();
    void outputKindChanged();
    void stageChanged();
    void boardsChanged();
    void boardChanged();
    void tweaksChanged();
    void studioTabChanged();
    void selectionChanged();
    void editingSoundIDChanged();
    void editingReleaseChanged();
    void editorWaveChanged();
    void comparingChanged();
    void importSessionChanged();
    void lastErrorChanged();
    void silenceChanged();
    void binauralChanged();
    void canUndoChanged();
    void importingChanged();
    // A voice bank the model asked for has been installed.
    void bankInstalled();

private:
    // Settings.
    void readSettings();
    void saveStage();
    void saveTweaks();

    // The key path.
    void key(std::int64_t code, bool down, std::uint64_t nanos);
    void play(std::int64_t code, bool down, std::uint64_t nanos);
    void applyStage();
    const KeyboardLayout& layoutOf(LayoutID id) const;
    void startPhrase();

    // Boards.
    void storeBoardID(const std::string& id);
    // Makes `board` the chosen one for its tweaks, the stored choice, undo and the
    // comparison, which start from it.
    void adopt(const Board& board);
    void select(const Board& board);
    void selectBoardForce(const Board& board);
    void writeTweaks();
    std::string newSoundID() const;

    // Recording.
    void recordingAllowed(bool allowed);
    void watchRecording();
    void endRecording();

    QString damageNotice() const;
    // The steps of an import back on the main thread.
    void setImporting(bool importing);
    void readBoard(const std::filesystem::path& file);
    // The next board file waiting, or the end of importing.
    void importDone();
    void boardRead(const std::shared_ptr<BoardImport>& job);
    void boardWritten(const std::shared_ptr<BoardImport>& job);

    // What the file writer did: a failure sets lastError, naming what was not saved.
    void fileDone(const FileWriter::Outcome& outcome);
    void tellUnsaved();

    // Rendering.
    void scheduleRender(double delay);
    void installed(std::unique_ptr<VoiceBank> bank, double seconds);

    // Published values assigned by the refreshes: set and notify only on a change.
    void assignTapState(TapState state);
    void assignSecureInput(bool on);
    void assignMicInUse(bool on);
    void assignOnBluetooth(bool on);
    void assignHeadphones(bool on);
    void assignSoundServerMissing(bool missing);

    void setBoard(const Board& board);
    void setBoards(const BoardList& boards);
    void setEditorWave(SampleBuffer wave);
    void boardsFromStore();

    std::uint64_t now() const { return clock_(); }

    // Published state, in the order of the properties.
    TapState tapState_ = TapState::needsPermission;
    bool secureInput_ = false;
    bool micInUse_ = false;
    bool onBluetooth_ = false;
    bool headphones_ = false;
    bool soundServerMissing_ = false;
    int refreshesWithoutServer_ = 0;
    bool recording_ = false;
    TypingActivity activity_;
    Measured measured_;
    bool soundsOn_ = true;
    bool quietDuringCalls_ = true;
    bool advanced_ = false;
    double volume_ = registeredVolume;
    OutputKind outputKind_ = OutputKind::auto_;
    StageSpec stage_;
    BoardList boards_;
    Board board_;
    SimpleTweaks tweaks_;
    StudioTab studioTab_ = StudioTab::keys;
    KeySelection selection_;
    std::string editingSoundID_;
    bool editingRelease_ = false;
    SampleBuffer editorWave_;
    bool comparing_ = false;
    OptionalImportSession importSession_;
    OptionalText lastError_;

    // Services and plain state.
    std::function<std::uint64_t()> clock_;
    std::unique_ptr<DeviceFacts> devices_;
    std::unique_ptr<SessionState> session_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<KeyTap> tap_;
    std::unique_ptr<SoundEngine> sound_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<HotKeySource> hotKeySource_; // until start() hands it to the hot key
    std::unique_ptr<HotKey> muteKey_;
    std::vector<SoundPack> packs_;
    // Before the store, which writes through it, so that it drains after the store.
    std::unique_ptr<FileWriter> writer_;
    // Files the writer could not write, with why; told once until they are written.
    std::map<std::filesystem::path, std::error_code> unsaved_;
    // Failures not told yet: what could not be saved or deleted, and why.
    struct Untold {
        QString verb;
        QString what;
        QString why;
    };
    std::vector<Untold> untold_;
    QString damage_;
    bool importing_ = false;
    // The import's work off the main thread; waited for before the library goes.
    QFuture<void> importJob_;
    std::deque<std::filesystem::path> queuedImports_;
    std::unique_ptr<SampleLibrary> library_;
    std::unique_ptr<BoardStore> store_;
    // After the library, which a running build reads until the service has stopped it.
    std::unique_ptr<RenderService> renderer_;
    std::function<bool()> startInstance_;
    TypingDynamics dynamics_;
    std::mt19937_64 rng_;
    QTimer stateTimer_;
    QTimer activityTimer_;
    std::optional<std::uint64_t> lastKey_; // absent: the distant past
    std::vector<Board> undoStack_;
    std::optional<Board> reference_;
    TweaksMap allTweaks_;
    std::optional<std::uint64_t> lastEdit_;
    bool started_ = false;

    // Every layout, built once, so that the key path never builds one.
    std::array<KeyboardLayout, allCases<LayoutID>().size()> layouts_;
    // The pool key of the key being played, kept so that its buffer is reused.
    std::string poolKey_;
    // A render was asked for and its bank is not installed yet.
    bool renderPending_ = false;
    // The number of the latest microphone request; an answer to an older one is void.
    std::uint64_t accessRequest_ = 0;
    // When the recorder started the recording the model watches; absent when none.
    std::optional<std::uint64_t> recordingStarted_;
    QTimer recordingWatch_;
    // Preview phrases waiting for that bank, and the latest moment they wait until.
    int phrasesWaiting_ = 0;
    QTimer phraseDeadline_;
};

} // namespace tessul
