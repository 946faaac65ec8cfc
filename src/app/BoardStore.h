// The two kinds of boards: the built-in ones, made afresh from the sound packs at
// every start, and the user's, one JSON file each in the "Boards" folder. User boards
// come first in the list, so a user board shadows a built-in board with its id.
#pragma once

#include "core/Board.h"
#include "core/SoundPack.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessul {

class FileWriter;

class BoardStore {
public:
    // Makes the factory boards of the packs, then reads every "*.json" file of
    // AppFolders::folder("Boards") that holds a board, sorted by name (case folded, in
    // the user's locale), and sets the others aside. With a writer, files are written and removed
    // through it; without, at once.
    explicit BoardStore(const std::vector<SoundPack>& packs, FileWriter* writer = nullptr);
    BoardStore(const BoardStore&) = delete;
    BoardStore& operator=(const BoardStore&) = delete;

    const std::vector<Board>& builtIn() const { return builtIn_; }
    const std::vector<Board>& mine() const { return mine_; }
    // The user's boards, then the built-in ones.
    std::vector<Board> all() const;

    // The files of the "Boards" folder that could not be read as boards at start-up;
    // each was renamed to "<file>.bad".
    const std::vector<std::string>& unreadable() const { return unreadable_; }

    // The first board of all() with exactly this id.
    std::optional<Board> board(const std::string& id) const;

    // A user copy with a fresh "mine-" id, named `name` or the board's name followed by
    // " (mine)"; saved before it is returned.
    Board copy(const Board& board, const std::optional<std::string>& name = std::nullopt);

    // Puts a user board into mine() (in place when its id is there, else first) and
    // writes its file; a built-in board changes nothing.
    void save(const Board& board);

    // Removes the user boards with this id and their files ("delete").
    void remove(const std::string& id);

    // The file a board new to the store would be written to, and the board put first
    // in mine() with that file, written already: an import writes all its files before
    // anything of it is listed, so that it can fail as a whole.
    std::filesystem::path fileForNew(const std::string& id) const;
    void addWritten(const Board& board, const std::filesystem::path& file);

private:
    std::string nameForNew(const std::string& id) const;

    std::vector<Board> builtIn_;
    std::vector<Board> mine_;
    // The file each board of mine_ was read from or written to, in step with mine_.
    std::vector<std::string> files_;
    std::vector<std::string> unreadable_;
    std::filesystem::path folder_;
    FileWriter* writer_ = nullptr;
};

} // namespace tessul
