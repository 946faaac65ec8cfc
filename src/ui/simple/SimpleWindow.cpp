#include "ui/simple/SimpleWindow.h"

#include "app/AppModel.h"
#include "ui/app/Windows.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ErrorNote.h"
#include "ui/controls/Pill.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"
#include "ui/controls/ThinScrollBars.h"
#include "ui/controls/WordSlider.h"
#include "ui/menu/PanelControls.h"
#include "ui/menu/StatusStrip.h"
#include "ui/simple/BoardCard.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace tessul {

namespace {

constexpr int columnPadding = 24;
// Includes the padding on both sides: 300 less twice 24 leaves 252 for the controls.
constexpr int tweaksWidth = 300;
constexpr int gridSpacing = 12;

// The parent owns the label; the caller still has to add it to a layout.
ElidedLabel* text(const QString& words, TextStyle style, QWidget* parent,
                  ColorRole role = ColorRole::primaryText) {
    auto* label = new ElidedLabel(words, parent);
    label->setTextStyle(style);
    label->setRole(role);
    return label;
}

// A titled group of the right column: its title over its controls.
QVBoxLayout* group(QVBoxLayout* column, const QString& title, int spacing, QWidget* parent) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(text(title, TextStyle::callout, parent));
    column->addLayout(layout);
    return layout;
}

} // namespace

// The one list behind the Feel pill: its labels fill the pill, at() turns a picked index into a
// feel, and indexOf() finds the index for the model's feel. Reordering it therefore keeps all
// three in agreement. Index 0 is the empty optional, index 2 is `tactile`. The list is built at
// the first call and then shared.
const Options<std::optional<SwitchType>>& SimpleWindow::feelChoices() {
    static const auto choices = Options<std::optional<SwitchType>>::of({
        {std::nullopt, QStringLiteral("Original")},
        {SwitchType::linear, QStringLiteral("Smooth")},
        {SwitchType::tactile, QStringLiteral("Bumpy")},
        {SwitchType::clicky, QStringLiteral("Clicky")},
    });
    return choices;
}

QString SimpleWindow::feelHint(const std::optional<SwitchType>& feel) {
    if (!feel) {
        return QStringLiteral("As recorded");
    }
    switch (*feel) {
    case SwitchType::linear:
        return QStringLiteral("Even all the way down, no bump");
    case SwitchType::tactile:
        return QStringLiteral("A small bump before the key lands");
    case SwitchType::clicky:
        return QStringLiteral("A click on every press");
    // These two are not among feelChoices() and get an empty hint. They are listed rather than
    // covered by a default, so that a compiler that checks switches over enums can point here when
    // a type is added.
    case SwitchType::topre:
    case SwitchType::silent:
        break;
    }
    return {};
}

SimpleWindow::SimpleWindow(AppModel& model, Windows& windows, QWidget* parent)
    : QWidget(parent), model_(model), windows_(windows) {
    setMinimumSize(900, 600);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeBoardColumn(), 1);
    row->addSpacing(1); // the divider, painted
    row->addWidget(makeTweaksColumn());

    for (auto changed :
         {&AppModel::boardsChanged, &AppModel::boardChanged, &AppModel::advancedChanged,
          &AppModel::tweaksChanged, &AppModel::stageChanged, &AppModel::volumeChanged}) {
        connect(&model_, changed, this, &SimpleWindow::sync);
    }
    connect(&Theme::instance(), &Theme::changed, this, [this] {
        styleQuit();
        update();
    });
    styleQuit();
    sync();
}

QWidget* SimpleWindow::makeBoardColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    layout->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* title = new QVBoxLayout;
    title->setSpacing(4);
    auto* heading = text(QStringLiteral("Pick a keyboard"), TextStyle::title2, column);
    heading->setFont(textFont(TextStyle::title2, QFont::DemiBold));
    title->addWidget(heading);
    title->addWidget(text(QStringLiteral("Press play to hear one, or just start typing."),
                          TextStyle::callout, column, ColorRole::secondaryText));
    header->addLayout(title, 1);
    switch_ = makeSoundsSwitch(model_);
    switch_->setParent(column);
    switch_->hide();
    header->addWidget(switch_, 0, Qt::AlignVCenter);
    layout->addLayout(header);
    status_ = makeStatusStrip(model_);
    status_->setParent(column);
    status_->hide();
    layout->addWidget(status_);
    errorNote_ = new ErrorNote(model_, column);
    layout->addWidget(errorNote_);

    scroll_ = new QScrollArea(column);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus); // typing is for hearing the board, not scrolling
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(scroll_);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_ = new QWidget;
    grid_->setAutoFillBackground(false);
    gridColumn_ = new QVBoxLayout(grid_);
    gridColumn_->setContentsMargins(0, 0, 0, 0);
    gridLayout_ = new QGridLayout;
    gridLayout_->setHorizontalSpacing(gridSpacing);
    gridLayout_->setVerticalSpacing(gridSpacing);
    for (int c = 0; c < 2; ++c) {
        gridLayout_->setColumnMinimumWidth(c, 10);
        gridLayout_->setColumnStretch(c, 1);
    }
    gridColumn_->addLayout(gridLayout_);
    gridColumn_->addStretch(1);
    scroll_->setWidget(grid_);
    layout->addWidget(scroll_, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footerText_ = text({}, TextStyle::caption, column, ColorRole::secondaryText);
    footer->addWidget(footerText_, 1);
    studioButton_ = new QPushButton(QStringLiteral("Open Studio"), column);
    studioButton_->setFont(textFont(TextStyle::caption));
    studioButton_->setFocusPolicy(Qt::NoFocus);
    connect(studioButton_, &QPushButton::clicked, this,
            [this] { windows_.open(QStringLiteral("studio")); });
    footer->addWidget(studioButton_);
    settingsLink_ = new QLabel(
        QStringLiteral("<a href=\"settings\" style=\"text-decoration: none\">Settings…</a>"),
        column);
    settingsLink_->setFont(textFont(TextStyle::caption));
    settingsLink_->setTextFormat(Qt::RichText);
    settingsLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    settingsLink_->setFocusPolicy(Qt::NoFocus);
    connect(settingsLink_, &QLabel::linkActivated, this,
            [this] { windows_.open(QStringLiteral("settings")); });
    footer->addWidget(settingsLink_);
    quit_ = makeQuitButton();
    quit_->setParent(column);
    quit_->setFont(textFont(TextStyle::caption));
    quit_->hide();
    footer->addWidget(quit_);
    layout->addLayout(footer);
    return column;
}

// The column is kept in a member because paintEvent() takes the place of the tint and the divider
// from its geometry.
QWidget* SimpleWindow::makeTweaksColumn() {
    tweaksColumn_ = new QWidget(this);
    tweaksColumn_->setFixedWidth(tweaksWidth);
    auto* column = new QVBoxLayout(tweaksColumn_);
    column->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    column->setSpacing(20);
    column->addWidget(text(QStringLiteral("Make it yours"), TextStyle::headline, tweaksColumn_));

    deeper_ = new WordSlider(QStringLiteral("Deeper"), QStringLiteral("Lighter"),
                             QStringLiteral("Deeper"), -1, 1, tweaksColumn_);
    crisper_ = new WordSlider(QStringLiteral("Crisper"), QStringLiteral("Softer"),
                              QStringLiteral("Crisper"), -1, 1, tweaksColumn_);
    column->addWidget(deeper_);
    column->addWidget(crisper_);
    // The model takes the tweaks as a whole, so the handler changes one field in a fresh copy and
    // sends it all back. With deeper at 0.5 and crisper at -0.2, moving this slider to 0.7 sends
    // 0.7 and -0.2, with the feel unchanged.
    connect(deeper_, &WordSlider::edited, this, [this](double value) {
        SimpleTweaks tweaks = model_.tweaks();
        tweaks.deeper = value;
        model_.setTweaks(tweaks);
    });
    connect(crisper_, &WordSlider::edited, this, [this](double value) {
        SimpleTweaks tweaks = model_.tweaks();
        tweaks.crisper = value;
        model_.setTweaks(tweaks);
    });
    // Moving a slider only stores the value; the phrase is asked for on `released`, not at each
    // step of a drag.
    for (WordSlider* tone : {deeper_, crisper_}) {
        connect(tone, &WordSlider::released, this, [this] { model_.previewPhrase(); });
    }

    QVBoxLayout* feel = group(column, QStringLiteral("Feel"), 6, tweaksColumn_);
    feel_ = new Pill(feelChoices().labels, tweaksColumn_);
    feel->addWidget(feel_);
    hint_ = text({}, TextStyle::caption, tweaksColumn_, ColorRole::secondaryText);
    feel->addWidget(hint_);
    connect(feel_, &Pill::picked, this, &SimpleWindow::chooseFeel);

    QVBoxLayout* where = group(column, QStringLiteral("Where it sits"), 6, tweaksColumn_);
    placement_ = new Pill(enumOptions<Placement>().labels, tweaksColumn_);
    where->addWidget(placement_);
    // The same pattern as for the tweaks: one field of a copy changes and the rest of the stage
    // goes back as it was.
    connect(placement_, &Pill::picked, this, [this](int index) {
        StageSpec stage = model_.stage();
        stage.placement = enumOptions<Placement>().at(index);
        model_.setStage(stage);
    });

    QVBoxLayout* volume = group(column, QStringLiteral("Volume"), 4, tweaksColumn_);
    volume_ = new Slider(tweaksColumn_);
    volume_->setRange(0, 1);
    volume->addWidget(volume_);
    connect(volume_, &Slider::edited, this, [this](double value) { model_.setVolume(value); });

    column->addStretch(1);
    return tweaksColumn_;
}

void SimpleWindow::styleQuit() {
    // Plain text in the secondary colour, as in the panel.
    QPalette plain = quit_->palette();
    plain.setColor(QPalette::ButtonText, Theme::instance().color(ColorRole::secondaryText));
    quit_->setPalette(plain);
}

void SimpleWindow::setStandalone(bool standalone) {
    standalone_ = standalone;
    for (QWidget* part : {static_cast<QWidget*>(switch_), static_cast<QWidget*>(status_),
                          static_cast<QWidget*>(quit_)}) {
        part->setVisible(standalone);
    }
}

void SimpleWindow::chooseFeel(int index) {
    // The whole tweaks go back at once, and the new feel is heard at once: the model
    // stores them for this board and renders again, and its phrase waits for that
    // render, so the old feel is never what plays.
    SimpleTweaks tweaks = model_.tweaks();
    tweaks.feel = feelChoices().at(index);
    model_.setTweaks(tweaks);
    model_.previewPhrase();
}

// Goes to the model even when the board is already the current one; play() is the one that tells
// the two cases apart.
void SimpleWindow::pick(const std::string& boardID) {
    model_.selectBoard(boardID);
}

void SimpleWindow::play(const std::string& boardID) {
    // Selecting a board plays the phrase already: never twice.
    if (boardID == model_.board().id) {
        model_.previewPhrase();
    } else {
        model_.selectBoard(boardID);
    }
}

// Brings the cards and then the controls to the model's state. It changes nothing in the model, so
// it can run after any signal and as often as needed.
void SimpleWindow::sync() {
    syncCards();

    const SimpleTweaks& tweaks = model_.tweaks();
    {
        // Blocked for this scope, so that writing the model's values can't come back through
        // `edited` or `picked` and set the model again or start a phrase.
        const QSignalBlocker a(deeper_), b(crisper_), c(feel_), d(placement_), e(volume_);
        deeper_->setValue(tweaks.deeper);
        crisper_->setValue(tweaks.crisper);
        feel_->setSelectedIndex(feelChoices().indexOf(tweaks.feel));
        placement_->setSelectedIndex(enumOptions<Placement>().indexOf(model_.stage().placement));
        volume_->setValue(model_.volume());
    }
    hint_->setText(feelHint(tweaks.feel));

    const bool advanced = model_.advanced();
    footerText_->setText(
        advanced
            ? QStringLiteral("The advanced editor is on.")
            : QStringLiteral("Want to build your own, part by part? Turn on the advanced editor in "
                             "Settings."));
    // The button and the link exclude each other: with the advanced editor on, the Studio can be
    // opened from here; with it off, the link leads to the settings where it is turned on.
    studioButton_->setVisible(advanced);
    settingsLink_->setVisible(!advanced);
}

// Makes cards_ hold one card for each distinct board id, with order_ listing the same ids in the
// model's order. If order_ is a, b, c and the model now has a, c, d, the card of b goes, d gets a
// new one, and a and c keep theirs; placeCards() then puts a and c in the first row and d in the
// second.
void SimpleWindow::syncCards() {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const Board& board : model_.boards()) {
        // The first board with an id sets the place; a repeated id gets no second card. In the
        // last loop both write to the same card, so the later one is what shows.
        if (seen.insert(board.id).second) {
            ids.push_back(board.id);
        }
    }
    // The comparison covers the order too, so a mere reordering places the cards again without
    // making any. When nothing differs, the grid is left alone and only the contents are written.
    if (ids != order_) {
        // Cards of boards that are gone go; the others stay as they are (a card being
        // pressed keeps its press), and new boards get new cards.
        for (auto it = cards_.begin(); it != cards_.end();) {
            if (!seen.contains(it->first)) {
                gridLayout_->removeWidget(it->second);
                it->second->hide();
                // The card may be the sender of the click that led here, so it must outlive this
                // call. Deletion waits for the event loop, which is why the card is first taken
                // out of the layout and hidden.
                it->second->deleteLater();
                // erase() returns the next entry, so this branch must not advance the iterator as
                // the other one does.
                it = cards_.erase(it);
            } else {
                ++it;
            }
        }
        for (const std::string& id : ids) {
            if (cards_.contains(id)) {
                continue;
            }
            // Owned by the grid widget but not yet in its layout; placeCards() gives it a cell and
            // shows it.
            auto* card = new BoardCard(grid_);
            // A copy of the id: the model's answer may write the card again.
            connect(card, &BoardCard::picked, this,
                    [this, card] { pick(std::string(card->boardID())); });
            connect(card, &BoardCard::played, this,
                    [this, card] { play(std::string(card->boardID())); });
            cards_.emplace(id, card);
        }
        // Must come before placeCards(), which reads order_. `ids` is moved from and not read
        // again.
        order_ = std::move(ids);
        placeCards();
    }
    const std::string& current = model_.board().id;
    for (const Board& board : model_.boards()) {
        // at() finds a card for each board, as the ids were matched above. Every card is written,
        // so the one that was current loses its mark in the same pass.
        cards_.at(board.id)->setBoard(board, board.id == current);
    }
}

void SimpleWindow::placeCards() {
    // All cards leave the layout before any is added, so none keeps an old cell. removeWidget()
    // only ends the layout's hold; the cards stay children of the grid.
    for (const auto& [id, card] : cards_) {
        gridLayout_->removeWidget(card);
    }
    for (std::size_t i = 0; i < order_.size(); ++i) {
        BoardCard* card = cards_.at(order_[i]);
        // Two to a row, filled from the left: card 3 goes to row 1, column 1, and card 4 to row 2,
        // column 0.
        gridLayout_->addWidget(card, static_cast<int>(i / 2), static_cast<int>(i % 2));
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
    }
}

// Gives null for an id without a card, unlike cards(), which can count on every id in order_
// having one.
BoardCard* SimpleWindow::card(const std::string& boardID) const {
    const auto it = cards_.find(boardID);
    return it == cards_.end() ? nullptr : it->second;
}

// Walks order_ and not cards_, so the cards come in the order in which the grid shows them.
std::vector<BoardCard*> SimpleWindow::cards() const {
    std::vector<BoardCard*> out;
    for (const std::string& id : order_) {
        out.push_back(cards_.at(id));
    }
    return out;
}

void SimpleWindow::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.fillRect(rect(), theme.color(ColorRole::windowBackground));
    // The column is a direct child, so its geometry is in this window's coordinates. At a width of
    // 900 it starts at 600: the tint covers 600 to 899, and the divider is drawn at 599, the pixel
    // the constructor left free between the columns.
    const QRect right = tweaksColumn_->geometry();
    QColor underPage = theme.color(ColorRole::underPageBackground);
    // At 40 percent the tint lets the window background through, so that has to be painted first.
    underPage.setAlphaF(0.4f);
    painter.fillRect(QRect(right.left(), 0, width() - right.left(), height()), underPage);
    painter.fillRect(QRect(right.left() - 1, 0, 1, height()), theme.color(ColorRole::separator));
}

} // namespace tessul
