#include "ui/studio/StudioSidebar.h"

#include "app/AppModel.h"
#include "app/platform/AudioFiles.h"
#include "ui/app/Prompts.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/HexColor.h"
#include "ui/controls/ThinScrollBars.h"
#include "ui/studio/SidebarRow.h"
#include "ui/studio/StudioLabels.h"
#include "ui/theme/Symbols.h"

#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessul {

namespace {

const QString boardFilter = QStringLiteral("Tessul board (*.tessul)");
const QString jsonFilter = QStringLiteral("JSON (*.json)");
const QString importRecordingTitle = QStringLiteral("Import a recording\u2026");
const QString openBoardFileTitle = QStringLiteral("Open a board file\u2026");

ElidedLabel* sectionHeader(const QString& text) {
    return makeLabel(text, TextStyle::subheadline, ColorRole::secondaryText, QFont::DemiBold);
}

QVBoxLayout* rowsBox(QVBoxLayout* stack) {
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(1);
    stack->addLayout(box);
    return box;
}

// Rows that are gone are deleted later: one of them may be running the menu or the
// click that removed it.
void dropRows(QVBoxLayout* box, std::vector<SidebarRow*>& rows) {
    // Taking a row out of the layout and hiding it lets the new rows fill its place at once, while
    // the object lives until control is back in the event loop. The vector is cleared so that no
    // pointer to a dying row remains.
    for (SidebarRow* row : rows) {
        box->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows.clear();
}

// Compares position by position, so a new order counts as a difference too. A changed name or
// colour does not, and the rows are then kept.
template <typename Item, typename Id>
bool sameIDs(const std::vector<SidebarRow*>& rows, const std::vector<Item>& items, Id id) {
    if (rows.size() != items.size()) {
        return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->id() != id(items[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

StudioSidebar::StudioSidebar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(10, 14, 10, 14);
    stack->setSpacing(4);

    stack->addWidget(sectionHeader(QStringLiteral("My boards")));
    userBox_ = rowsBox(stack);
    noUserBoards_ = makeCaption(QStringLiteral("Edit any board to make your own."));
    noUserBoards_->setContentsMargins(8, 0, 0, 0);
    stack->addWidget(noUserBoards_);
    stack->addSpacing(10);

    stack->addWidget(sectionHeader(QStringLiteral("Built in")));
    builtInBox_ = rowsBox(stack);
    stack->addSpacing(10);

    soundsSection_ = new QWidget(content);
    auto* sounds = new QVBoxLayout(soundsSection_);
    sounds->setContentsMargins(0, 0, 0, 10);
    sounds->setSpacing(4);
    soundsHeader_ = sectionHeader({});
    sounds->addWidget(soundsHeader_);
    soundBox_ = rowsBox(sounds);
    stack->addWidget(soundsSection_);

    stack->addWidget(makeStartSection());
    stack->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(scroll);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    setAutoFillBackground(true);
    auto paintBackground = [this] {
        QPalette p = palette();
        p.setColor(QPalette::Window, Theme::instance().color(ColorRole::underPageBackground));
        setPalette(p);
    };
    paintBackground();
    connect(&Theme::instance(), &Theme::changed, this, paintBackground);

    connect(&model_, &AppModel::boardsChanged, this, &StudioSidebar::syncBoards);
    connect(&model_, &AppModel::boardChanged, this, &StudioSidebar::syncBoards);
    connect(&model_, &AppModel::boardChanged, this, &StudioSidebar::syncSounds);
    connect(&model_, &AppModel::studioTabChanged, this, &StudioSidebar::syncSounds);
    connect(&model_, &AppModel::editingSoundIDChanged, this, &StudioSidebar::syncSounds);
    connect(&model_, &AppModel::importingChanged, this, &StudioSidebar::syncImporting);
    syncBoards();
    syncSounds();
    syncImporting();
}

QWidget* StudioSidebar::makeStartSection() {
    auto* section = new QWidget;
    auto* box = new QVBoxLayout(section);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(1);
    box->addWidget(sectionHeader(QStringLiteral("Start from")));
    struct Start {
        QString title;
        QPainterPath symbol;
        std::function<void()> action;
    };
    const Start starts[] = {
        {importRecordingTitle, Symbols::squareAndArrowDown(), [this] { importRecording(); }},
        {QStringLiteral("Record my keyboard…"), Symbols::mic(), [this] { emit recordRequested(); }},
        {openBoardFileTitle, Symbols::doc(), [this] { openBoardFile(); }},
        {QStringLiteral("New board"), Symbols::plus(), [this] { model_.newBoard(); }},
    };
    for (const Start& start : starts) {
        auto* button = new QToolButton(section);
        button->setText(start.title);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(textFont(TextStyle::body));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto tint = [button, symbol = start.symbol] {
            button->setIcon(Symbols::icon(symbol, Theme::instance().color(ColorRole::accent)));
        };
        tint();
        connect(&Theme::instance(), &Theme::changed, button, tint);
        connect(button, &QToolButton::clicked, this, start.action);
        box->addWidget(button);
        startButtons_.push_back(button);
        startTitles_.push_back(start.title);
    }
    return section;
}

QToolButton* StudioSidebar::startButton(const QString& title) const {
    for (std::size_t i = 0; i < startButtons_.size(); ++i) {
        if (startTitles_[i] == title) {
            return startButtons_[i];
        }
    }
    return nullptr;
}

void StudioSidebar::syncImporting() {
    const bool importing = model_.importing();
    for (std::size_t i = 0; i < startButtons_.size(); ++i) {
        QToolButton* button = startButtons_[i];
        if (startTitles_[i] != importRecordingTitle && startTitles_[i] != openBoardFileTitle) {
            continue;
        }
        // The model runs one import at a time: both ways to start one wait for it.
        button->setEnabled(!importing);
        button->setText(importing && button == importingFrom_ ? QStringLiteral("Importing\u2026")
                                                              : startTitles_[i]);
    }
    if (!importing) {
        importingFrom_ = nullptr;
    }
}

// Once the ids agree or the rows are rebuilt, rows[i] stands for boards[i], and the loop at the
// end relies on that. The board pointers are used during this call only; the connections keep a
// copy of the id instead.
void StudioSidebar::syncRows(QVBoxLayout* box, std::vector<SidebarRow*>& rows,
                             const std::vector<const Board*>& boards) {
    if (!sameIDs(rows, boards, [](const Board* b) { return b->id; })) {
        dropRows(box, rows);
        for (const Board* board : boards) {
            auto* row = new SidebarRow(board->id);
            connect(row, &SidebarRow::clicked, this,
                    [this, id = board->id] { model_.selectBoard(id); });
            // Built-in boards get no context menu, as they can be neither renamed nor deleted
            // here.
            if (!board->builtIn) {
                row->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(row, &QWidget::customContextMenuRequested, this,
                        [this, row, id = board->id](const QPoint& at) {
                            // The menu is deleted when exec returns. A choice in it may remove
                            // this very row, which is why the row is used before exec and not
                            // after.
                            std::unique_ptr<QMenu> menu(makeBoardMenu(id, this));
                            if (menu) {
                                menu->exec(row->mapToGlobal(at));
                            }
                        });
            }
            box->addWidget(row);
            rows.push_back(row);
        }
    }
    // Runs for reused rows as well, so a rename, a new colour or another current board shows
    // without a rebuild. An unchanged row returns early from its setters.
    for (std::size_t i = 0; i < boards.size(); ++i) {
        rows[i]->setItem(QString::fromStdString(boards[i]->name),
                         colorFromHex(boards[i]->colorHex));
        rows[i]->setHighlighted(boards[i]->id == model_.board().id);
    }
}

void StudioSidebar::syncBoards() {
    std::vector<const Board*> mine;
    std::vector<const Board*> builtIn;
    // Keeps the model's order within each of the two groups. The addresses are taken from the
    // model's list and dropped when this method returns.
    for (const Board& board : model_.boards()) {
        (board.builtIn ? builtIn : mine).push_back(&board);
    }
    syncRows(userBox_, userRows_, mine);
    syncRows(builtInBox_, builtInRows_, builtIn);
    noUserBoards_->setVisible(mine.empty());
}

void StudioSidebar::syncSounds() {
    const bool shown = model_.studioTab() == StudioTab::sounds;
    soundsSection_->setVisible(shown);
    // While hidden the rows may go stale; the tab signal runs this method again when the Sounds
    // tab comes back.
    if (!shown) {
        return;
    }
    const Board& board = model_.board();
    soundsHeader_->setText(QStringLiteral("Sounds on ") + QString::fromStdString(board.name));
    // Editing a sound's name or colour keeps its id, so its row survives; adding, removing or
    // reordering sounds rebuilds the rows.
    if (!sameIDs(soundRows_, board.sounds, [](const SoundSpec& s) { return s.id; })) {
        dropRows(soundBox_, soundRows_);
        for (const SoundSpec& sound : board.sounds) {
            auto* row = new SidebarRow(sound.id);
            connect(row, &SidebarRow::clicked, this, [this, id = sound.id] {
                model_.setEditingSoundID(id);
                model_.refreshEditorWave();
            });
            soundBox_->addWidget(row);
            soundRows_.push_back(row);
        }
    }
    // Index i means the same sound in both lists after the check above. The usage count is read
    // again on each run, so it follows changes that leave the ids alone.
    for (std::size_t i = 0; i < board.sounds.size(); ++i) {
        const SoundSpec& sound = board.sounds[i];
        soundRows_[i]->setItem(QString::fromStdString(sound.name), colorFromHex(sound.colorHex),
                               QString::number(model_.usage(sound.id)));
        soundRows_[i]->setHighlighted(sound.id == model_.editingSoundID());
    }
}

// Searches the user's boards before the built-in ones; null when no row has the id.
SidebarRow* StudioSidebar::boardRow(const std::string& id) const {
    for (const auto* rows : {&userRows_, &builtInRows_}) {
        for (SidebarRow* row : *rows) {
            if (row->id() == id) {
                return row;
            }
        }
    }
    return nullptr;
}

SidebarRow* StudioSidebar::soundRow(const std::string& id) const {
    const auto found = std::find_if(soundRows_.begin(), soundRows_.end(),
                                    [&id](const SidebarRow* row) { return row->id() == id; });
    return found == soundRows_.end() ? nullptr : *found;
}

// Gives null for an unknown id and for a built-in board, so a caller must check before showing the
// menu. The actions hold their own copy of the id, not the board found here, which may be gone
// when one is chosen.
QMenu* StudioSidebar::makeBoardMenu(const std::string& id, QWidget* parent) {
    const auto& boards = model_.boards();
    const auto board =
        std::find_if(boards.begin(), boards.end(), [&id](const Board& b) { return b.id == id; });
    if (board == boards.end() || board->builtIn) {
        return nullptr;
    }
    auto* menu = new QMenu(parent);
    connect(menu->addAction(QStringLiteral("Rename…")), &QAction::triggered, this,
            [this, id] { rename(id); });
    connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
            [this, id] { model_.deleteBoard(id); });
    return menu;
}

void StudioSidebar::rename(const std::string& id) {
    // Looks the board up afresh on each call, so that it can be asked again after the prompt; the
    // pointer from before the prompt must not be used then.
    auto named = [this, &id]() -> const Board* {
        for (const Board& b : model_.boards()) {
            if (b.id == id) {
                return &b;
            }
        }
        return nullptr;
    };
    const Board* board = named();
    if (!board) {
        return;
    }
    const std::optional<QString> name = Prompts::current().askText(
        window(), {QStringLiteral("Rename board"), QString::fromStdString(board->name),
                   QStringLiteral("Rename")});
    // The prompt ran its own loop: the board may have gone meanwhile.
    if (!name || !named()) {
        return;
    }
    // renameBoard is given a name and no id, so the board has to be the current one first. The
    // row's menu also opens on boards that are not current.
    if (model_.board().id != id) {
        model_.selectBoard(id);
    }
    model_.renameBoard(name->toStdString());
}

void StudioSidebar::importRecording() {
    QStringList patterns;
    for (const std::string& extension : AudioFiles::readableExtensions()) {
        patterns.push_back(QStringLiteral("*.") + QString::fromStdString(extension));
    }
    const auto file = Prompts::current().openFile(
        window(),
        {QStringLiteral("Choose a recording of typing. Tessul cuts it into single keystrokes."),
         {QStringLiteral("Audio files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')}});
    if (file) {
        importingFrom_ = startButton(importRecordingTitle);
        model_.importRecording(*file);
    }
}

void StudioSidebar::openBoardFile() {
    const auto file = Prompts::current().openFile(window(), {QString(), {boardFilter, jsonFilter}});
    if (file) {
        importingFrom_ = startButton(openBoardFileTitle);
        model_.importBoard(*file);
    }
}

} // namespace tessul
