/*
 * Runs one microphone take from the button press to its hand-over. The action button starts or
 * ends a recording, as the model's recording state decides, and a timer reads level and clock ten
 * times a second until no seconds are left. Every way of closing, short of deletion, meets in
 * done(), where closed_ decides: keep() sets it beforehand to save the take, and otherwise the
 * recording is cancelled, once.
 */
#include "ui/studio/RecordSheet.h"

#include "app/AppModel.h"
#include "app/platform/HostClock.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ProminentButton.h"
#include "ui/controls/WrappedLabel.h"
#include "ui/theme/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tessul {

namespace {

// The model records for as long as the sheet counts down.
static_assert(RecordSheet::countdownSeconds == AppModel::recordingSeconds);

constexpr int padding = 20;
constexpr int spacing = 14;
constexpr int meterSteps = 1000;

} // namespace

// clock_ must stay declared before started_, whose initialiser calls it. An empty clock is
// replaced first, because calling an empty std::function throws.
RecordSheet::RecordSheet(AppModel& model, QWidget* parent, Clock clock)
    : QDialog(parent), model_(model),
      clock_(clock ? std::move(clock) : Clock(&HostClock::nowNanos)), started_(clock_()) {
    setWindowTitle(QStringLiteral("Record your keyboard"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(spacing);

    auto* title = new ElidedLabel(QStringLiteral("Record your keyboard"));
    title->setFont(textFont(TextStyle::title3, QFont::DemiBold));
    stack->addWidget(title);

    auto* hint = new WrappedLabel(QStringLiteral(
        "Press keys one at a time with a short gap after each, about 20 of them. Mix letters, "
        "space and enter. Tessul stays quiet while it listens."));
    hint->setTextStyle(TextStyle::callout);
    hint->setRole(ColorRole::secondaryText);
    stack->addWidget(hint);

    progressRow_ = new QWidget;
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    meter_ = new QProgressBar;
    meter_->setRange(0, meterSteps);
    meter_->setTextVisible(false);
    meter_->setAccessibleName(QStringLiteral("Microphone level"));
    progress->addWidget(meter_, 1, Qt::AlignVCenter);
    seconds_ = new ElidedLabel;
    seconds_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As wide as the widest text, so that the meter keeps its length while it counts.
    seconds_->setFixedWidth(seconds_->fontMetrics().horizontalAdvance(QStringLiteral("00 s")) + 2);
    progress->addWidget(seconds_, 0, Qt::AlignVCenter);
    stack->addWidget(progressRow_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    cancel_->setFocusPolicy(Qt::NoFocus);
    // Enter in a dialog can press an auto-default button, and this one would throw the take away.
    cancel_->setAutoDefault(false);
    buttons->addWidget(cancel_);
    action_ = new ProminentButton(QStringLiteral("Start recording"));
    buttons->addWidget(action_);
    stack->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(action_, &QPushButton::clicked, this, [this] {
        if (model_.recording()) {
            keep();
        } else {
            start();
        }
    });
    timer_.setParent(this);
    timer_.setInterval(tickMillis);
    connect(&timer_, &QTimer::timeout, this, &RecordSheet::tick);
    connect(&model_, &AppModel::recordingChanged, this, &RecordSheet::sync);

    // The window the sheet covers: when it closes, so does the sheet.
    if (QWidget* owner = parentWidget()) {
        owner->window()->installEventFilter(this);
    }
    sync();
    // sync() fits the height only when the row appears or goes; with a recording already under way
    // neither happens, and the sheet still needs its size.
    fitHeight();
}

// A sheet deleted by its parent does not pass through done(), so the cancel is repeated here. The
// model must outlive the sheet.
RecordSheet::~RecordSheet() {
    if (!closed_) {
        closed_ = true;
        model_.cancelRecording();
    }
}

// A level of 0.1 fills 0.4 of the meter; from 0.25 on it is full.
double RecordSheet::meterFill(float level) {
    return std::clamp(static_cast<double>(level) * 4, 0.0, 1.0);
}

// A second begun counts as left: 19.9 s elapsed is 19 whole and gives 1, while 20 s gives 0.
// Comparing before the cast keeps a huge value from overflowing the int.
int RecordSheet::secondsLeft(std::uint64_t elapsedNanos) {
    const std::uint64_t whole = elapsedNanos / HostClock::nanosPerSecond;
    return whole >= countdownSeconds ? 0 : countdownSeconds - static_cast<int>(whole);
}

void RecordSheet::start() {
    model_.startRecording();
    started_ = clock_();
    remaining_ = countdownSeconds;
    // Restarting the one timer: a second press leaves one countdown, from the new press.
    timer_.start();
    sync();
}

void RecordSheet::tick() {
    level_ = model_.recorderLevel();
    const std::uint64_t now = clock_();
    // Unsigned subtraction would wrap to a huge time if now were below started_, and end the take
    // at once.
    remaining_ = secondsLeft(now > started_ ? now - started_ : 0);
    if (remaining_ == 0 && model_.recording()) {
        keep();
        return;
    }
    sync();
}

void RecordSheet::keep() {
    timer_.stop();
    std::optional<std::vector<float>> take;
    if (model_.recording()) {
        take = model_.stopRecorder();
        model_.setRecording(false);
    }
    // Set before accept(), which runs done(): with closed_ still false that would cancel the
    // recording.
    closed_ = true;
    // Closing may lead to the sheet's deletion, so nothing after accept() reads a member of the
    // object.
    AppModel& model = model_;
    accept();
    // Once the sheet is gone, so that the import sheet opens after it.
    if (take) {
        model.startSession(*take, sessionName);
    }
}

void RecordSheet::done(int result) {
    if (!closed_) {
        closed_ = true;
        timer_.stop();
        model_.cancelRecording();
    }
    QDialog::done(result);
}

void RecordSheet::sync() {
    const bool recording = model_.recording();
    action_->setText(recording ? QStringLiteral("Done") : QStringLiteral("Start recording"));
    meter_->setValue(static_cast<int>(std::lround(meterFill(level_) * meterSteps)));
    seconds_->setText(QString::number(remaining_) + QStringLiteral(" s"));
    // isVisibleTo() tells what will show once the sheet is up; isVisible() is false until then and
    // would leave the row unhidden in the constructor.
    if (progressRow_->isVisibleTo(this) != recording) {
        progressRow_->setVisible(recording);
        fitHeight();
    }
}

void RecordSheet::fitHeight() {
    // Drops cached sizes, which may still reflect the row's former visibility.
    layout()->invalidate();
    setFixedSize(sheetWidth, layout()->totalHeightForWidth(sheetWidth));
}

bool RecordSheet::eventFilter(QObject* watched, QEvent* event) {
    // Minimising sends a spontaneous hide; only a window that was closed or hidden
    // takes its sheet with it.
    if (event->type() == QEvent::Hide && !event->spontaneous() && !closed_) {
        reject();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tessul
