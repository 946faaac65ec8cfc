#include "ui/studio/ImportSheet.h"

#include "app/AppModel.h"
#include "core/DSP.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ProminentButton.h"
#include "ui/controls/ThinScrollBars.h"
#include "ui/controls/Waveform.h"
#include "ui/controls/WrappedLabel.h"
#include "ui/theme/NumberText.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessul {

namespace {

constexpr int padding = 20;
constexpr int spacing = 14;
constexpr int rowSpacing = 6;
constexpr int rowItemSpacing = 10;
constexpr int clearWidth = 80;
constexpr int playIconPixels = 14;
constexpr int scrollBarGap = 8;

} // namespace

ImportSheet::ImportSheet(AppModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(QStringLiteral("Make a sound from a recording"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(spacing);

    auto* title = new ElidedLabel(QStringLiteral("Make a sound from a recording"));
    title->setFont(textFont(TextStyle::title3, QFont::DemiBold));
    stack->addWidget(title);

    const OptionalImportSession& session = model_.importSession();
    if (session) {
        shown_ = session->id;
        header_ = new WrappedLabel(
            cText("Found %lld keystrokes. These are the %lld cleanest; untick any you don't like.",
                  static_cast<long long>(session->foundTotal),
                  static_cast<long long>(session->strokes.size())));
        header_->setTextStyle(TextStyle::callout);
        header_->setRole(ColorRole::secondaryText);
        stack->addWidget(header_);

        name_ = new QLineEdit;
        name_->setPlaceholderText(QStringLiteral("Name"));
        name_->setAccessibleName(QStringLiteral("Name"));
        connect(name_, &QLineEdit::textEdited, this, &ImportSheet::rename);
        stack->addWidget(name_);

        list_ = new QScrollArea;
        list_->setFixedHeight(listHeight);
        list_->setFrameShape(QFrame::NoFrame);
        list_->setWidgetResizable(true);
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        useThinScrollBars(list_, BarRoom::reserved);
        list_->setFocusPolicy(Qt::NoFocus);
        list_->viewport()->setAutoFillBackground(false);
        auto* content = new QWidget;
        content->setAutoFillBackground(false);
        auto* rows = new QVBoxLayout(content);
        // A gap before the scroll bar, so that the texts at the end do not touch it.
        rows->setContentsMargins(0, 0, scrollBarGap, 0);
        rows->setSpacing(rowSpacing);
        // The strokes never change during a session: the rows are made once.
        for (std::size_t i = 0; i < session->strokes.size(); ++i) {
            const Slicer::Stroke& stroke = session->strokes[i];
            rows->addWidget(makeRow(static_cast<int>(i), stroke.samples, stroke.snrDb));
        }
        rows->addStretch(1);
        list_->setWidget(content);
        stack->addWidget(list_);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        cancel_ = new QPushButton(QStringLiteral("Cancel"));
        cancel_->setFocusPolicy(Qt::NoFocus);
        cancel_->setAutoDefault(false);
        buttons->addWidget(cancel_);
        make_ = new ProminentButton(QStringLiteral("Make a sound"));
        buttons->addWidget(make_);
        stack->addLayout(buttons);
        connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
        connect(make_, &QPushButton::clicked, this, &ImportSheet::makeSound);
    }

    connect(&model_, &AppModel::importSessionChanged, this, &ImportSheet::sessionChanged);
    connect(&Theme::instance(), &Theme::changed, this, &ImportSheet::restyle);
    if (QWidget* owner = parentWidget()) {
        owner->window()->installEventFilter(this);
    }
    restyle();
    sync();
    stack->invalidate();
    setFixedSize(sheetWidth, stack->totalHeightForWidth(sheetWidth));
}

// `index` is the stroke's place in the session, and the ticks, the previews and rows_ all use it.
// Rows must therefore be made in ascending order, as the constructor does.
QWidget* ImportSheet::makeRow(int index, const std::vector<float>& samples, double snrDb) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(rowItemSpacing);

    auto* tick = new CheckBox(QString());
    // Spoken numbers start at one: index 0 reads "Keep keystroke 1".
    tick->setAccessibleName(cText("Keep keystroke %lld", static_cast<long long>(index) + 1));
    connect(tick, &CheckBox::clicked, this,
            [this, index](bool ticked) { setTicked(index, ticked); });
    line->addWidget(tick, 0, Qt::AlignVCenter);

    auto* play = new QToolButton;
    play->setAutoRaise(true);
    play->setFocusPolicy(Qt::NoFocus);
    play->setIconSize(QSize(playIconPixels, playIconPixels));
    play->setAccessibleName(cText("Play keystroke %lld", static_cast<long long>(index) + 1));
    connect(play, &QToolButton::clicked, this, [this, index] { preview(index); });
    line->addWidget(play, 0, Qt::AlignVCenter);

    auto* wave = new Waveform;
    wave->setRole(ColorRole::accent);
    wave->setFixedHeight(waveHeight);
    wave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    wave->setSamples(samples);
    line->addWidget(wave, 1, Qt::AlignVCenter);

    auto* clear = new ElidedLabel(cText("%.0f dB clear", snrDb));
    clear->setTextStyle(TextStyle::caption);
    clear->setRole(ColorRole::secondaryText);
    clear->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width here and the stretch on the waveform make all waveforms equally long, however
    // many digits the figure has.
    clear->setFixedWidth(clearWidth);
    line->addWidget(clear, 0, Qt::AlignVCenter);

    rows_.push_back({tick, play, clear});
    return row;
}

// Works on its own copy, so the session's samples stay as they were. The tail is cut first, so the
// levelling sees only what will be heard.
std::vector<float> ImportSheet::previewOf(std::vector<float> samples) {
    DSP::trimTail(samples, -42);
    DSP::level(samples, -21, -2);
    return samples;
}

void ImportSheet::preview(int index) {
    if (!live()) {
        return;
    }
    const auto& strokes = model_.importSession()->strokes;
    if (index < 0 || static_cast<std::size_t>(index) >= strokes.size()) {
        return;
    }
    model_.audition(previewOf(strokes[static_cast<std::size_t>(index)].samples), 1.0f);
}

// True only while the model still holds the session this sheet was built from. The handlers ask
// this first because they dereference the optional session.
bool ImportSheet::live() const {
    const OptionalImportSession& session = model_.importSession();
    return shown_ && session && session->id == *shown_;
}

void ImportSheet::setTicked(int index, bool ticked) {
    if (!live()) {
        return;
    }
    // The change is made on a copy and handed back whole, so that it passes through the model and
    // its signal rather than altering the session in place.
    ImportSession session = *model_.importSession();
    if (ticked) {
        session.selected.insert(index);
    } else {
        session.selected.erase(index);
    }
    model_.setImportSession(session);
}

void ImportSheet::rename(const QString& name) {
    if (!live()) {
        return;
    }
    ImportSession session = *model_.importSession();
    session.name = name.toStdString();
    model_.setImportSession(session);
}

void ImportSheet::makeSound() {
    // The order matters: live() has to succeed before the session can be dereferenced. An empty
    // selection makes no sound, matching the disabled button.
    if (!live() || model_.importSession()->selected.empty()) {
        return;
    }
    closed_ = true;
    // The model ends the session, which closes the sheet wherever it is shown.
    model_.finishImport();
    // The sheet may already have been hidden when the session ended; accept is only for one still
    // on screen.
    if (isVisible()) {
        accept();
    }
}

// Accepting and rejecting both end here. If the sheet was not closed by another path, its session
// is abandoned; live() keeps a newer session that took its place from being cleared.
void ImportSheet::done(int result) {
    if (!closed_) {
        closed_ = true;
        if (live()) {
            model_.setImportSession(std::nullopt);
        }
    }
    QDialog::done(result);
}

void ImportSheet::sessionChanged() {
    if (closed_) {
        return;
    }
    const OptionalImportSession& session = model_.importSession();
    const std::optional<UUID> now = session ? std::optional(session->id) : std::nullopt;
    // Two empty optionals compare equal, so a sheet made without a session stays open until one
    // begins.
    if (now != shown_) {
        // Finished, abandoned or replaced: this sheet has nothing left to show.
        closed_ = true;
        // Calls the base directly: the session is already gone or belongs to another sheet, so
        // there is nothing to abandon.
        QDialog::done(Rejected);
        return;
    }
    sync();
}

void ImportSheet::sync() {
    const OptionalImportSession& session = model_.importSession();
    if (!shown_ || !session || session->id != *shown_) {
        return;
    }
    const QString name = QString::fromStdString(session->name);
    // setText moves the cursor to the end, so the field is left alone when it already holds the
    // name, as it does after each typed letter.
    if (name_->text() != name) {
        name_->setText(name);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const QSignalBlocker quiet(rows_[i].tick);
        rows_[i].tick->setChecked(session->selected.contains(static_cast<std::int64_t>(i)));
    }
    make_->setEnabled(!session->selected.empty());
}

// The colour is drawn into the icon, so a theme change needs a new one; all rows share it.
void ImportSheet::restyle() {
    const QIcon play = Symbols::icon(Symbols::playFill(),
                                     Theme::instance().color(ColorRole::accent), playIconPixels);
    for (const Row& row : rows_) {
        row.play->setIcon(play);
    }
}

bool ImportSheet::eventFilter(QObject* watched, QEvent* event) {
    // Only a window that was closed or hidden, not one minimised, takes its sheet along.
    if (event->type() == QEvent::Hide && !event->spontaneous() && !closed_) {
        reject();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tessul
