// Board editing and undo, and choosing, making, renaming and deleting boards.
#include "app/AppModel.h"

#include "core/Limits.h"

namespace tessul {

namespace {

// Edits closer together than this share one undo step.
constexpr std::uint64_t coalesceNanos = 600'000'000;
constexpr std::size_t undoSteps = 60;

} // namespace

bool AppModel::edit(const BoardChange& change) {
    Board next = board_;
    change(next);
    if (next == board_) {
        return true;
    }
    // A board beyond the bounds would be saved but could never be read back. Only a
    // change that adds something gets here (a sound, a layer, variations), so say why
    // nothing happened.
    if (!Limits::fits(next)) {
        setLastError(QStringLiteral("The board can't take that: it would be larger than a "
                                    "board may be."));
        // The control that asked (a stepper, a slider) already shows the new value.
        emit boardChanged();
        return false;
    }
    Board before = board_;
    if (board_.builtIn) {
        const Board copy = store_->copy(board_);
        next.id = copy.id;
        next.name = copy.name;
        next.builtIn = false;
        // "board" names the copy from now on, so its tweaks are stored at once: a quit
        // before the next change of the tweaks would open the copy without them.
        allTweaks_[copy.id] = tweaks_;
        writeTweaks();
        storeBoardID(copy.id);
    }
    const std::uint64_t t = now();
    if (undoStack_.empty() || !lastEdit_ || t - *lastEdit_ > coalesceNanos) {
        undoStack_.push_back(std::move(before));
        if (undoStack_.size() > undoSteps) {
            undoStack_.erase(undoStack_.begin());
        }
    }
    lastEdit_ = t;
    setBoard(next);
    store_->save(board_);
    boardsFromStore();
    scheduleRender(0.15);
    refreshEditorWave();
    emit canUndoChanged();
    return true;
}

void AppModel::undo() {
    if (undoStack_.empty()) {
        return;
    }
    Board snapshot = std::move(undoStack_.back());
    undoStack_.pop_back();
    setBoard(snapshot);
    if (!board_.builtIn) {
        store_->save(board_);
    }
    storeBoardID(board_.id);
    boardsFromStore();
    scheduleRender(0);
    // Undoing a sound just added would leave the editor on a sound the board lacks.
    if (!board_.sound(editingSoundID_)) {
        setEditingSoundID(board_.sounds.empty() ? std::string() : board_.sounds.front().id);
    }
    refreshEditorWave();
    emit canUndoChanged();
}

void AppModel::selectBoard(const std::string& id) {
    const auto found = store_->board(id);
    if (!found || found->id == board_.id) {
        return;
    }
    select(*found);
}

void AppModel::adopt(const Board& board) {
    const auto entry = allTweaks_.find(board.id);
    setTweaks(entry == allTweaks_.end() ? SimpleTweaks() : entry->second);
    storeBoardID(board.id);
    undoStack_.clear();
    emit canUndoChanged();
    reference_ = board;
}

void AppModel::select(const Board& board) {
    setBoard(board);
    adopt(board);
    setComparing(false);
    if (!board_.sound(editingSoundID_)) {
        setEditingSoundID(board_.sounds.empty() ? std::string() : board_.sounds.front().id);
    }
    scheduleRender(0);
    refreshEditorWave();
    previewPhrase();
}

void AppModel::selectBoardForce(const Board& board) {
    adopt(board);
    setEditingSoundID(board.sounds.empty() ? std::string() : board.sounds.front().id);
    scheduleRender(0);
    refreshEditorWave();
}

void AppModel::newBoard() {
    const Board copy = store_->copy(board_, "New board");
    boardsFromStore();
    selectBoard(copy.id);
}

void AppModel::renameBoard(const std::string& name) {
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return;
    }
    const std::string trimmed = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    edit([&](Board& b) { b.name = trimmed; });
}

void AppModel::deleteBoard(const std::string& id) {
    const auto found = store_->board(id);
    if (!found || found->builtIn) {
        return;
    }
    store_->remove(id);
    boardsFromStore();
    if (board_.id != id) {
        return;
    }
    // The deleted board must not stay current: the next edit or undo would write its
    // file back.
    if (!store_->builtIn().empty()) {
        setBoard(store_->builtIn().front());
    } else if (!boards_.empty()) {
        setBoard(boards_.front());
    } else {
        setBoard(emptyBoard());
    }
    selectBoardForce(board_);
}

} // namespace tessul
