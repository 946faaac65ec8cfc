// The Studio's sheet that records the user's own keyboard through the microphone for
// at most 20 seconds: "Start recording" asks the model for a recording, a meter and
// the seconds left show while it runs, and "Done" (or the end of the time) hands the
// take to the model, which cuts it into keystrokes and opens an import session.
//
// However else the sheet goes (Cancel, Esc, the title-bar button, its window closing
// or going away), the recording is cancelled through the model: the microphone never
// stays open behind a sheet that is gone, and keys sound again.
#pragma once

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessul {

class AppModel;
class ElidedLabel;

class RecordSheet : public QDialog {
    Q_OBJECT
public:
    // Monotonic nanoseconds; the countdown reads it on every tick.
    using Clock = std::function<std::uint64_t()>;

    static constexpr int sheetWidth = 460;
    static constexpr int countdownSeconds = 20;
    static constexpr int tickMillis = 100;
    static constexpr const char* sessionName = "My keyboard";

    explicit RecordSheet(AppModel& model, QWidget* parent = nullptr, Clock clock = {});
    ~RecordSheet() override;

    // The meter's fill for a captured peak: four times the level, at most full.
    static double meterFill(float level);
    // The whole seconds left `elapsedNanos` after the press, never below 0.
    static int secondsLeft(std::uint64_t elapsedNanos);

    // The view's own state, as the tick last set it.
    float level() const { return level_; }
    int remaining() const { return remaining_; }
    bool ticking() const { return timer_.isActive(); }

    QPushButton* cancelButton() const { return cancel_; }
    // "Start recording", or "Done" while the model records.
    QPushButton* actionButton() const { return action_; }
    QWidget* progressRow() const { return progressRow_; }
    QProgressBar* meter() const { return meter_; }
    ElidedLabel* secondsText() const { return seconds_; }

    // Any way of closing but Done cancels the recording.
    void done(int result) override;

private:
    void start();
    void tick();
    // Ends the recording; a kept take goes to the model once the sheet has closed.
    void keep();
    void sync();
    void fitHeight();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppModel& model_;
    Clock clock_;
    float level_ = 0;
    int remaining_ = countdownSeconds;
    std::uint64_t started_;
    QTimer timer_; // the one countdown timer; stopped while there is none
    bool closed_ = false;

    QWidget* progressRow_ = nullptr;
    QProgressBar* meter_ = nullptr;
    ElidedLabel* seconds_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* action_ = nullptr;
};

} // namespace tessul
