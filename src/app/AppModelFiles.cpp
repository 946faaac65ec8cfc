// Board files: the current board out with the user's recordings it uses, and a board
// file from someone else in, with its recordings, as a new user board. An import is
// outside input: it never changes the sound of anything already here.
#include "app/AppModel.h"

#include "app/AtomicFile.h"
#include "app/FileErrors.h"
#include "app/platform/AudioFiles.h"
#include "core/BoardFile.h"
#include "core/BoardJson.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <system_error>

namespace tessul {

namespace {

const QString notABoardFile = QStringLiteral("That isn't a Tessul board file.");
const QString couldNotSave = QStringLiteral("Couldn't save the board: ");

// Every sample name the layers of the board use, once each.
std::set<std::string> layerSamples(const Board& board) {
    std::set<std::string> names;
    for (const SoundSpec& sound : board.sounds) {
        for (const StrokeSpec* stroke : {&sound.press, sound.release ? &*sound.release : nullptr}) {
            if (!stroke) {
                continue;
            }
            for (const LayerSpec& layer : stroke->layers) {
                names.insert(layer.samples.begin(), layer.samples.end());
            }
        }
    }
    return names;
}

// The same audio, up to what the file's 16 bits keep of it.
bool sameAudio(const std::vector<float>& a, const std::vector<float>& b) {
    constexpr float step = 2.0f / 32767.0f;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](float x, float y) {
               return std::fabs(x - y) <= step;
           });
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The last non-empty piece of a sample name split at "/".
std::string lastPiece(const std::string& name) {
    std::string piece;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (end > start) {
            piece = name.substr(start, end - start);
        }
        start = end + 1;
    }
    return piece;
}

} // namespace

void AppModel::exportBoard(const std::filesystem::path& file) {
    std::set<std::string> userIds;
    for (const SampleInfo& info : library_->userSamples()) {
        userIds.insert(info.id);
    }
    std::vector<std::string> embedding;
    std::vector<std::string> missing;
    for (const std::string& name : layerSamples(board_)) {
        const bool known = library_->samples(name) != nullptr;
        if (userIds.contains(name) && known) {
            embedding.push_back(name);
        } else if (!known) {
            missing.push_back(name);
        }
    }
    std::string bytes;
    try {
        bytes = BoardFile::encode(board_, embedding, *library_);
    } catch (const std::exception& e) {
        setLastError(couldNotSave + QString::fromUtf8(e.what()));
        return;
    }
    // An atomic replace: a failed export leaves the file it was replacing as it was.
    if (const std::error_code error = AtomicFile::write(file, bytes)) {
        setLastError(couldNotSave + FileErrors::reason(error) + QLatin1Char('.'));
        return;
    }
    if (!missing.empty()) {
        QStringList names;
        for (const std::string& name : missing) {
            names << QString::fromStdString(name);
        }
        setLastError(QStringLiteral("The board was saved without recordings it could not find: ") +
                     names.join(QStringLiteral(", ")));
    }
}

// An import runs in four steps, so that the main thread, which also plays the keys,
// never reads, decodes or writes the file's hundreds of megabytes: the file is read,
// decoded and its recordings encoded off the main thread; the main thread names its
// files; they are written off the main thread; only when all of them are on disk is
// anything of it added, listed and selected.
struct AppModel::BoardImport {
    struct Sample {
        std::string id;
        std::string name;
        std::vector<float> audio;
        std::string wav;
        std::filesystem::path file;
    };
    std::optional<Board> board; // none: not a board file
    std::vector<Sample> samples;
    std::filesystem::path boardFile;
    std::optional<std::string> boardText; // none: the board could not be made text
    std::error_code error;                // why the files could not be written
};

namespace {

// Any thread: the library is only looked up.
void readBoardFile(const std::filesystem::path& file, const SampleLibrary& library,
                   AppModel::BoardImport& out) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > AppModel::maxBoardFileBytes) {
        return;
    }
    std::optional<std::string> bytes = AtomicFile::read(file);
    if (!bytes) {
        return;
    }
    BoardFile::Contents contents;
    try {
        contents = BoardFile::decode(*bytes);
    } catch (const std::exception&) {
        return;
    }
    bytes.reset();
    Board board = std::move(contents.board);

    // Only what a layer names is added: nothing ever removes a sample again.
    const std::set<std::string> used = layerSamples(board);
    std::map<std::string, std::string> renamed;
    std::set<std::string> taken;
    for (auto& [name, audio] : contents.samples) {
        if (!used.contains(name)) {
            continue;
        }
        std::string id = name;
        if (const auto existing = library.samples(name)) {
            if (sameAudio(*existing, audio)) {
                continue; // this installation's own export coming back
            }
            // Another sound already plays this id: the board's own gets a fresh one.
            do {
                id = "user/" + lower(UUID::random().text().substr(0, 8));
            } while (library.samples(id) || used.contains(id) || taken.contains(id));
            renamed[name] = id;
        }
        taken.insert(id);
        std::optional<std::string> wav = AudioFiles::encodeWAV(audio);
        if (!wav) {
            return;
        }
        out.samples.push_back(
            {id, board.name + " \u00b7 " + lastPiece(name), std::move(audio), std::move(*wav), {}});
    }
    if (!renamed.empty()) {
        for (SoundSpec& sound : board.sounds) {
            for (StrokeSpec* stroke : {&sound.press, sound.release ? &*sound.release : nullptr}) {
                if (!stroke) {
                    continue;
                }
                for (LayerSpec& layer : stroke->layers) {
                    for (std::string& sample : layer.samples) {
                        if (const auto it = renamed.find(sample); it != renamed.end()) {
                            sample = it->second;
                        }
                    }
                }
            }
        }
    }
    board.builtIn = false;
    out.board = std::move(board);
}

// Any thread: every file, or none. A file this import wrote is taken away again when a
// later one fails; none of them was there before (their names were chosen so).
std::error_code writeImport(const AppModel::BoardImport& in) {
    std::vector<std::filesystem::path> written;
    std::error_code error;
    for (const AppModel::BoardImport::Sample& sample : in.samples) {
        error = AtomicFile::write(sample.file, sample.wav);
        if (error) {
            break;
        }
        written.push_back(sample.file);
    }
    if (!error) {
        error = AtomicFile::write(in.boardFile, *in.boardText);
    }
    if (error) {
        for (const std::filesystem::path& file : written) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
    return error;
}

} // namespace

void AppModel::setImporting(bool importing) {
    importing_ = importing;
    emit importingChanged();
}

void AppModel::importBoard(const std::filesystem::path& file) {
    if (importing_) {
        // Board files handed over together (a second start's) come in one after another.
        queuedImports_.push_back(file);
        return;
    }
    setImporting(true);
    readBoard(file);
}

void AppModel::readBoard(const std::filesystem::path& file) {
    auto job = std::make_shared<BoardImport>();
    const SampleLibrary* library = library_.get();
    importJob_ = QtConcurrent::run([this, job, file, library] {
        readBoardFile(file, *library, *job);
        QMetaObject::invokeMethod(
            this, [this, job] { boardRead(job); }, Qt::QueuedConnection);
    });
}

void AppModel::importDone() {
    if (!queuedImports_.empty()) {
        const std::filesystem::path next = std::move(queuedImports_.front());
        queuedImports_.pop_front();
        readBoard(next);
        return;
    }
    setImporting(false);
}

void AppModel::boardRead(const std::shared_ptr<BoardImport>& job) {
    if (!job->board) {
        setLastError(notABoardFile);
        importDone();
        return;
    }
    Board& board = *job->board;
    if (store_->board(board.id)) {
        board.id = "mine-" + lower(UUID::random().text().substr(0, 8));
    }
    std::set<std::string> names;
    for (BoardImport::Sample& sample : job->samples) {
        sample.file = library_->fileForNewUser(sample.id, names);
        names.insert(sample.file.filename().string());
    }
    job->boardFile = store_->fileForNew(board.id);
    importJob_ = QtConcurrent::run([this, job] {
        // Off the main thread too: a board at its bounds is megabytes of text.
        try {
            job->boardText = BoardJson::encodeBoard(*job->board);
        } catch (const JsonError&) {
            // No text: told as not a board file.
        }
        if (job->boardText) {
            job->error = writeImport(*job);
        }
        QMetaObject::invokeMethod(
            this, [this, job] { boardWritten(job); }, Qt::QueuedConnection);
    });
}

void AppModel::boardWritten(const std::shared_ptr<BoardImport>& job) {
    const Board& board = *job->board;
    if (!job->boardText) {
        setLastError(notABoardFile);
        importDone();
        return;
    }
    if (job->error) {
        setLastError(QStringLiteral("Couldn't import the board \u201c%1\u201d: %2.")
                         .arg(QString::fromStdString(board.name), FileErrors::reason(job->error)));
        importDone();
        return;
    }
    std::vector<SampleLibrary::Written> written;
    written.reserve(job->samples.size());
    for (BoardImport::Sample& sample : job->samples) {
        written.push_back({{sample.id, sample.name, LayerPart::bottomOut, "Yours", false},
                           std::move(sample.audio),
                           sample.file});
    }
    library_->addWritten(std::move(written));
    store_->addWritten(board, job->boardFile);
    boardsFromStore();
    if (board.id == board_.id) {
        // Only the unsaved empty board can share the id of a board not in the store;
        // selecting by id would take the import for the current board.
        select(*store_->board(board.id));
    } else {
        selectBoard(board.id);
    }
    importDone();
}

} // namespace tessul
