// What the model does when the disk will not take a file: it says what could not be
// saved and why, keeps the edit in memory and saves it once the disk takes it. A
// folder of the application's that is a plain file fails every write, whoever runs
// the test, as a full or read-only disk would.
#include "ModelFixture.h"

#include "core/BoardFile.h"

namespace tessul {
namespace {

class AppModelSaving : public test::ModelTest {
protected:
    void SetUp() override { writePacks(); }

    std::filesystem::path folder(const char* name) const {
        return home.dataHome() / "Tessul" / name;
    }
    // Makes the folder a plain file before the model starts.
    void breakFolder(const char* name) const {
        std::filesystem::create_directories(folder(name).parent_path());
        std::ofstream(folder(name)) << "not a folder";
    }
    void mendFolder(const char* name) const {
        std::filesystem::remove(folder(name));
        std::filesystem::create_directory(folder(name));
    }
    // Every board file of the "Boards" folder, read back.
    std::vector<Board> boardsOnDisk() const {
        std::vector<Board> out;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder("Boards"), error)) {
            out.push_back(BoardJson::decodeBoard(test::contents(entry.path())));
        }
        return out;
    }
    void variation(double value) {
        advance(1);
        model->edit([value](Board& b) { b.feel.variation = value; });
        model->flushFiles();
    }
};

TEST_F(AppModelSaving, aBoardTheDiskWillNotTakeIsToldOnceAndSavedByTheNextEdit) {
    breakFolder("Boards");
    run();
    variation(0.9);
    EXPECT_EQ(model->lastError(),
              QStringLiteral(
                  "Couldn't save the board \u201cDeep (mine)\u201d: its folder can't be found."));
    // The edit stays, listed as a user board.
    EXPECT_EQ(model->board().name, "Deep (mine)");
    EXPECT_EQ(model->board().feel.variation, 0.9);
    EXPECT_EQ(model->boards().front().id, model->board().id);

    // Further edits that fail alike are not told again, slider step by slider step.
    model->setLastError(std::nullopt);
    variation(0.8);
    model->renameBoard("Deeper");
    model->flushFiles();
    EXPECT_FALSE(model->lastError());

    mendFolder("Boards");
    variation(0.7);
    EXPECT_FALSE(model->lastError());
    const std::vector<Board> saved = boardsOnDisk();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Deeper");
    EXPECT_EQ(saved[0].feel.variation, 0.7);
}

TEST_F(AppModelSaving, recordingsTheDiskWillNotTakeAreToldInOneText) {
    breakFolder("Samples");
    run();
    ImportSession take;
    take.name = "take";
    for (const float level : {0.5f, 0.4f}) {
        Slicer::Stroke stroke;
        stroke.samples = test::burst(level);
        take.strokes.push_back(stroke);
    }
    take.selected = {0, 1};
    model->setImportSession(take);
    model->finishImport();
    model->flushFiles();
    // Two recordings and the index: the board that plays them was saved.
    EXPECT_EQ(model->lastError(),
              QStringLiteral("Couldn't save the recording \u201ctake 1\u201d and 2 other files: "
                             "its folder can't be found."));
    EXPECT_EQ(model->board().sounds.back().name, "take");
    EXPECT_EQ(boardsOnDisk().size(), 1u);
}

// A board file that carries a recording of its own.
std::string sharedBoardFile(Board board) {
    struct OneSample final : SampleSource {
        std::shared_ptr<const std::vector<float>> samples(const std::string&) const override {
            return std::make_shared<const std::vector<float>>(test::burst(0.6f));
        }
    };
    board.id = "theirs";
    board.name = "Theirs";
    board.builtIn = false;
    board.sounds.front().press.layers = {LayerSpec(LayerPart::bottomOut, {"user/theirs01"})};
    return BoardFile::encode(board, {"user/theirs01"}, OneSample());
}

TEST_F(AppModelSaving, anImportRunsOffTheMainThreadAndFailsAsAWholeWhenItsFilesCannotBeWritten) {
    const char* broken[] = {"Boards", "Samples"};
    for (const char* name : broken) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(home.dataHome() / "Tessul");
        breakFolder(name);
        run();
        const auto file = home.dataHome() / "theirs.tessul";
        std::ofstream(file) << sharedBoardFile(model->board());
        const BoardList before = model->boards();
        const std::size_t samples = model->library().infos().size();

        model->importBoard(file);
        // Nothing is read on the main thread: the call comes back at once.
        EXPECT_TRUE(model->importing());
        waitForImport();
        EXPECT_EQ(model->lastError(),
                  QStringLiteral(
                      "Couldn't import the board \u201cTheirs\u201d: its folder can't be found."));
        EXPECT_EQ(model->boards(), before);
        EXPECT_EQ(model->board().id, "deep");
        EXPECT_EQ(model->library().infos().size(), samples);
        EXPECT_FALSE(model->library().samples("user/theirs01"));
        // No recording of it is left behind either.
        std::error_code error;
        EXPECT_FALSE(std::filesystem::exists(folder("Samples") / "user_theirs01.wav", error));

        // With room again the same file comes in whole.
        mendFolder(name);
        model->setLastError(std::nullopt);
        model->importBoard(file);
        waitForImport();
        EXPECT_FALSE(model->lastError());
        EXPECT_EQ(model->board().id, "theirs");
        EXPECT_TRUE(model->library().samples("user/theirs01"));
        model->flushFiles();
        EXPECT_TRUE(std::filesystem::exists(folder("Boards") / "theirs.json"));
        EXPECT_TRUE(std::filesystem::exists(folder("Samples") / "user_theirs01.wav"));
        EXPECT_TRUE(std::filesystem::exists(folder("Samples") / "index.json"));
    }
}

TEST_F(AppModelSaving, whatCouldNotBeReadAtStartIsToldOnce) {
    std::filesystem::create_directories(folder("Boards"));
    std::filesystem::create_directories(folder("Samples"));
    std::ofstream(folder("Boards") / "torn.json") << R"({"schema":1,"id":"x","na)";
    std::ofstream(folder("Boards") / "junk.json") << "junk";
    std::ofstream(folder("Samples") / "index.json") << R"([{"id":"user/a","na)";
    run();
    const QString told = QStringLiteral(
        "2 of your boards could not be read and were set aside: %1. The list of your "
        "recordings could not be read and was set aside as index.json.bad.");
    ASSERT_TRUE(model->lastError());
    EXPECT_TRUE(*model->lastError() == told.arg(QStringLiteral("junk.json, torn.json")) ||
                *model->lastError() == told.arg(QStringLiteral("torn.json, junk.json")))
        << model->lastError()->toStdString();
    EXPECT_EQ(model->damage(), *model->lastError());
    EXPECT_TRUE(std::filesystem::exists(folder("Boards") / "torn.json.bad"));

    // Set aside, they are not told again at the next start.
    make().start();
    EXPECT_FALSE(model->lastError());
}

TEST_F(AppModelSaving, aRecordingThatCannotBeReadIsNamed) {
    std::filesystem::create_directories(folder("Samples"));
    std::ofstream(folder("Samples") / "index.json")
        << R"([{"id":"user/a","name":"take 1","part":"bottomOut","source":"Yours","builtIn":false}])";
    run();
    EXPECT_EQ(model->lastError(),
              QStringLiteral("One of your recordings could not be read: take 1."));
}

} // namespace
} // namespace tessul
