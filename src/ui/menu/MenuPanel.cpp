#include "ui/menu/MenuPanel.h"

#include "app/AppModel.h"
#include "ui/app/Windows.h"
#include "ui/controls/Divider.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ErrorNote.h"
#include "ui/controls/Pill.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/ThinScrollBars.h"
#include "ui/menu/BoardRow.h"
#include "ui/menu/PanelControls.h"
#include "ui/menu/StatusStrip.h"
#include "ui/menu/TypingDot.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessul {

namespace {

QString bluetoothHelp() {
    return QStringLiteral(
        "Bluetooth earphones add their own delay (about 0.2 s) that no app can remove. Wired "
        "earphones or the computer's speakers play instantly.");
}

constexpr int padding = 14;
constexpr int spacing = 12;
constexpr int sectionSidePadding = 6;

// A section's small heading, as "Keyboard" and "Where it sits".
ElidedLabel* heading(const QString& text) {
    auto* label = new ElidedLabel(text);
    label->setFont(textFont(TextStyle::caption, QFont::DemiBold));
    label->setRole(ColorRole::secondaryText);
    label->setContentsMargins(sectionSidePadding, 0, sectionSidePadding, 0);
    return label;
}

// Giving the owner to the layout installs it there, and widgets added later become the owner's
// children. That is why the parts in this file can be made without a parent.
QVBoxLayout* column(QWidget* owner, int gap) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    return layout;
}

QHBoxLayout* row(QWidget* owner) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

MenuPanel::MenuPanel(AppModel& model, Windows& windows, QWidget* parent)
    : QWidget(parent), model_(model), windows_(windows), placements_(enumOptions<Placement>()) {
    setObjectName(QStringLiteral("MenuPanel"));
    setAutoFillBackground(true);
    setFixedWidth(panelWidth);
    auto* stack = column(this, spacing);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->addWidget(header());
    status_ = makeStatusStrip(model_);
    stack->addWidget(status_);
    errorNote_ = new ErrorNote(model_, this);
    stack->addWidget(errorNote_);
    stack->addWidget(new Divider);
    stack->addWidget(boardSection());
    stack->addWidget(placementSection());
    stack->addWidget(volumeSection());
    stack->addWidget(new Divider);
    stack->addWidget(actionRow());
    styleButtons();

    for (auto change :
         {&AppModel::silenceChanged, &AppModel::boardChanged, &AppModel::boardsChanged,
          &AppModel::stageChanged, &AppModel::volumeChanged, &AppModel::onBluetoothChanged}) {
        connect(&model_, change, this, &MenuPanel::sync);
    }
    sync();
    // Every part has a fixed height, so the panel keeps one size whatever it shows,
    // but for a note of what could not be saved or read.
    setFixedHeight(sizeHint().height());
    connect(errorNote_, &ErrorNote::shownChanged, this,
            [this] { setFixedHeight(sizeHint().height()); });
}

QWidget* MenuPanel::header() {
    auto* header = new QWidget;
    auto* line = row(header);
    auto* titles = new QWidget;
    auto* texts = column(titles, 2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* title = new ElidedLabel(QStringLiteral("Tessul"));
    title->setTextStyle(TextStyle::headline);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    titleRow->addWidget(title);
    auto* dot = new TypingDot(model_.activity());
    titleRow->addWidget(dot, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    subtitle_ = new ElidedLabel;
    subtitle_->setTextStyle(TextStyle::caption);
    subtitle_->setRole(ColorRole::secondaryText);
    subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addWidget(subtitle_);
    line->addWidget(titles, 1);
    switch_ = makeSoundsSwitch(model_);
    line->addWidget(switch_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* MenuPanel::boardSection() {
    auto* section = new QWidget;
    auto* stack = column(section, 2);
    stack->addWidget(heading(QStringLiteral("Keyboard")));
    list_ = new QScrollArea;
    list_->setFixedHeight(listHeight);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(list_);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    rowsLayout_ = column(content, 1);
    rowsLayout_->addStretch(1);
    list_->setWidget(content);
    stack->addWidget(list_);
    return section;
}

QWidget* MenuPanel::placementSection() {
    auto* section = new QWidget;
    auto* stack = column(section, 6);
    stack->addWidget(heading(QStringLiteral("Where it sits")));
    placement_ = new Pill(placements_.labels);
    connect(placement_, &Pill::picked, this, [this](int index) {
        // Changes a copy and hands it back whole, so the other fields of the stage keep their
        // values.
        StageSpec stage = model_.stage();
        // The pill was built from the labels of `placements_`, so its index is looked up in the
        // same options. sync() goes the other way with indexOf().
        stage.placement = placements_.at(index);
        model_.setStage(stage);
    });
    stack->addWidget(placement_);
    return section;
}

QWidget* MenuPanel::volumeSection() {
    auto* section = new QWidget;
    auto* stack = column(section, 2);
    auto* line = new QHBoxLayout;
    line->addWidget(new SymbolView(Symbols::speakerFill(), ColorRole::secondaryText, 14));
    volume_ = new Slider;
    volume_->setRange(0, 1);
    connect(volume_, &Slider::edited, this, [this](double value) { model_.setVolume(value); });
    line->addWidget(volume_, 1);
    line->addWidget(new SymbolView(Symbols::speakerWave3Fill(), ColorRole::secondaryText, 14));
    bluetooth_ = new SymbolView(Symbols::headphones(), ColorRole::orange, 14);
    line->addWidget(bluetooth_);
    stack->addLayout(line);
    auto* mute = new ElidedLabel(QStringLiteral("Mute  Alt+Super+K"));
    mute->setTextStyle(TextStyle::caption2);
    mute->setRole(ColorRole::secondaryText);
    mute->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stack->addWidget(mute);
    return section;
}

QWidget* MenuPanel::actionRow() {
    auto* actions = new QWidget;
    auto* line = row(actions);
    open_ = new QPushButton(QStringLiteral("Open Tessul…"));
    open_->setFocusPolicy(Qt::NoFocus);
    open_->setAutoDefault(false);
    open_->setFixedWidth(open_->fontMetrics().horizontalAdvance(open_->text()) + 24);
    connect(open_, &QPushButton::clicked, this, [this] { windows_.openEveryday(); });
    line->addWidget(open_);
    line->addStretch(1);
    // Plain text buttons: tool buttons have no minimum width.
    auto plain = [](const QString& text) {
        auto* button = new QToolButton;
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    settings_ = plain(QStringLiteral("Settings…"));
    connect(settings_, &QToolButton::clicked, this,
            [this] { windows_.open(QStringLiteral("settings")); });
    line->addWidget(settings_);
    line->addSpacing(8);
    quit_ = makeQuitButton();
    line->addWidget(quit_);
    return actions;
}

// Each palette starts as a copy of the button's own, so only the colours named here change. The
// colours are copied out of the theme, which is why this has to run again when it changes.
void MenuPanel::styleButtons() {
    const Theme& theme = Theme::instance();
    // "Open Tessul…" is filled with the accent colour; the other two are plain text.
    QPalette prominent = open_->palette();
    prominent.setColor(QPalette::Button, theme.color(ColorRole::accent));
    prominent.setColor(QPalette::ButtonText, Qt::white);
    open_->setPalette(prominent);
    for (QToolButton* button : {settings_, quit_}) {
        QPalette plain = button->palette();
        plain.setColor(QPalette::ButtonText, theme.color(ColorRole::secondaryText));
        button->setPalette(plain);
    }
}

void MenuPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // `open_` is null until actionRow() has run, so a palette change during construction is passed
    // over. Setting a button's palette notifies that button and not the panel, so this doesn't
    // call itself.
    if (event->type() == QEvent::PaletteChange && open_) {
        styleButtons();
    }
}

QString MenuPanel::subtitle() const {
    // A silence comes before the board: while one holds, its reason takes the whole line. Without
    // one, a board named "A" whose placement is labelled "B" gives "A · B".
    if (const auto silence = model_.silence()) {
        switch (*silence) {
        case Silence::off:
            return QStringLiteral("Off · keys are silent");
        case Silence::micInUse:
            return QStringLiteral("Silent while your microphone is on");
        case Silence::secureInput:
            return QStringLiteral("Paused while you type a password");
        case Silence::recording:
            return QStringLiteral("Quiet while recording your keyboard");
        }
    }
    const std::string_view where = label(model_.stage().placement);
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromStdString(model_.board().name) + QStringLiteral(" · ") +
           QString::fromUtf8(where.data(), static_cast<qsizetype>(where.size()));
}

void MenuPanel::sync() {
    subtitle_->setText(subtitle());
    syncRows();
    placement_->setSelectedIndex(placements_.indexOf(model_.stage().placement));
    volume_->setValue(model_.volume());
    // Faded out, the symbol keeps its room but has nothing to explain.
    bluetooth_->setOpacity(model_.onBluetooth() ? 1 : 0);
    bluetooth_->setToolTip(model_.onBluetooth() ? bluetoothHelp() : QString());
}

void MenuPanel::syncRows() {
    const BoardList& boards = model_.boards();
    // The sizes are compared first, which keeps `rows_[i]` within range in the loop. The order
    // counts too: rows for a, b against boards b, a differ at the first index and are made anew.
    bool same = boards.size() == rows_.size();
    for (std::size_t i = 0; same && i < boards.size(); ++i) {
        same = rows_[i]->boardID() == boards[i].id;
    }
    if (!same) {
        // The list of ids changed: make the rows anew. Otherwise they are reused.
        for (BoardRow* old : rows_) {
            // A deleted widget also leaves its layout, so only the stretch remains and the new
            // rows can be inserted from index 0.
            delete old;
        }
        rows_.clear();
        for (std::size_t i = 0; i < boards.size(); ++i) {
            auto* boardRow = new BoardRow;
            connect(boardRow, &BoardRow::picked, this,
                    [this](const std::string& id) { model_.selectBoard(id); });
            rowsLayout_->insertWidget(static_cast<int>(i), boardRow);
            rows_.push_back(boardRow);
        }
    }
    // Runs for new and reused rows alike, because a name, a colour or the current board can change
    // while the ids stay the same.
    const std::string& current = model_.board().id;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        rows_[i]->show(boards[i], boards[i].id == current);
    }
}

} // namespace tessul
