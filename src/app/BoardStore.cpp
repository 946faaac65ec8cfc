#include "app/BoardStore.h"

#include "app/AppFolders.h"
#include "app/AtomicFile.h"
#include "app/FileNames.h"
#include "app/FileWriter.h"
#include "app/SampleLibrary.h"
#include "core/BoardJson.h"
#include "core/BuiltInBoards.h"
#include "core/UUID.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace tessul {
namespace {

// Only a JsonError becomes an empty result, which lets the loader pass over a file that holds no
// board; other exceptions go on to the caller.
std::optional<Board> decode(const std::string& text) {
    try {
        return BoardJson::decodeBoard(text);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<std::string> encode(const Board& board) {
    try {
        return BoardJson::encodeBoard(board);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// Turns each pack's files into recording ids, grouped by key class, which is the form the built-in
// boards are made from.
std::vector<BuiltInBoards::PackDescription> describe(const std::vector<SoundPack>& packs) {
    std::vector<BuiltInBoards::PackDescription> out;
    for (const SoundPack& pack : packs) {
        BuiltInBoards::PackDescription d{pack.id(), pack.manifest.credit, {}};
        for (const auto& [keyClass, files] : pack.files) {
            auto& names = d.files[keyClass];
            for (const auto& file : files) {
                names.push_back(SampleLibrary::recordingId(pack.id(), file));
            }
        }
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace

BoardStore::BoardStore(const std::vector<SoundPack>& packs, FileWriter* writer)
    : builtIn_(BuiltInBoards::make(describe(packs))), folder_(AppFolders::folder("Boards")),
      writer_(writer) {
    std::vector<std::pair<Board, std::string>> read;
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder_, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".json") {
            found.push_back(it->path());
        }
    }
    for (const std::filesystem::path& path : found) {
        const std::optional<std::string> text = AtomicFile::read(path);
        std::optional<Board> board = text ? decode(*text) : std::nullopt;
        if (!board) {
            // Out of the way, so that it is not tried at every start and the user finds
            // it; never removed.
            unreadable_.push_back(path.filename().string());
            AtomicFile::setAside(path);
            continue;
        }
        read.emplace_back(std::move(*board), path.filename().string());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(read.begin(), read.end(), [&](const auto& a, const auto& b) {
        return collator.compare(QString::fromStdString(a.first.name),
                                QString::fromStdString(b.first.name)) < 0;
    });
    for (auto& [board, file] : read) {
        mine_.push_back(std::move(board));
        files_.push_back(std::move(file));
    }
}

std::vector<Board> BoardStore::all() const {
    std::vector<Board> out = mine_;
    out.insert(out.end(), builtIn_.begin(), builtIn_.end());
    return out;
}

std::optional<Board> BoardStore::board(const std::string& id) const {
    // Searching the user's list first is what makes a user board win over a built-in one with the
    // same id.
    for (const std::vector<Board>* list : {&mine_, &builtIn_}) {
        for (const Board& b : *list) {
            if (b.id == id) {
                return b;
            }
        }
    }
    return std::nullopt;
}

Board BoardStore::copy(const Board& board, const std::optional<std::string>& name) {
    Board c = board;
    std::string suffix = UUID::random().text().substr(0, 8);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    c.id = "mine-" + suffix;
    c.name = name ? *name : board.name + " (mine)";
    // Must be cleared before saving, because save() ignores built-in boards and the copy of one
    // would otherwise be neither listed nor written.
    c.builtIn = false;
    save(c);
    return c;
}

std::string BoardStore::nameForNew(const std::string& id) const {
    return FileNames::forNew(id, ".json", [this](const std::string& name) {
        return std::find(files_.begin(), files_.end(), name) != files_.end();
    });
}

std::filesystem::path BoardStore::fileForNew(const std::string& id) const {
    return folder_ / nameForNew(id);
}

void BoardStore::addWritten(const Board& board, const std::filesystem::path& file) {
    mine_.insert(mine_.begin(), board);
    files_.insert(files_.begin(), file.filename().string());
}

void BoardStore::save(const Board& board) {
    if (board.builtIn) {
        return;
    }
    const auto at =
        std::find_if(mine_.begin(), mine_.end(), [&](const Board& b) { return b.id == board.id; });
    std::string file;
    if (at != mine_.end()) {
        *at = board;
        file = files_[static_cast<std::size_t>(at - mine_.begin())];
    } else {
        file = nameForNew(board.id);
        mine_.insert(mine_.begin(), board);
        files_.insert(files_.begin(), file);
    }
    if (std::optional<std::string> text = encode(board)) {
        if (writer_) {
            writer_->write(folder_ / file, std::move(*text), board.name);
        } else {
            AtomicFile::write(folder_ / file, *text);
        }
    }
}

void BoardStore::remove(const std::string& id) {
    for (std::size_t i = mine_.size(); i-- > 0;) {
        if (mine_[i].id == id) {
            if (writer_) {
                writer_->remove(folder_ / files_[i], mine_[i].name);
            } else {
                std::error_code ignored;
                std::filesystem::remove(folder_ / files_[i], ignored);
            }
            mine_.erase(mine_.begin() + static_cast<std::ptrdiff_t>(i));
            files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

} // namespace tessul
