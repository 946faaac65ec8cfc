// Board files in and out of the application model. Files come from other people, so
// an import must never change what anything else already here sounds like.
#include "ModelFixture.h"

#include "core/BoardFile.h"
#include "core/Limits.h"

#include <csignal>
#include <map>

#include <sys/resource.h>

namespace tessul {
namespace {

// Samples by name for writing board files of our own.
class Samples final : public SampleSource {
public:
    std::map<std::string, std::vector<float>> buffers;
    // Hands out a fresh copy of the buffer, so the result stays valid whatever later happens to
    // the map. A name that is not in the map gives null.
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        const auto it = buffers.find(name);
        return it == buffers.end() ? nullptr
                                   : std::make_shared<const std::vector<float>>(it->second);
    }
};

class AppModelFiles : public test::ModelTest {
protected:
    void SetUp() override {
        // The library built below has no packs and is dropped at once; it serves to put the user
        // sample on disk for the model to find.
        writePacks();
        // A user sample of the library, "user/aaaa0001", before the model starts.
        SampleLibrary(std::vector<SoundPack>{})
            .addUser(test::burst(0.4f), "Mine", LayerPart::bottomOut, "user/aaaa0001");
        run();
    }

    // The current board with a sound playing the user sample on top of deep's.
    void useUserSample() {
        // Names the user sample twice, in a press and in a release, next to a pack recording. An
        // export therefore has to gather names from both strokes, store the sample once and leave
        // the pack recording out.
        model->edit([](Board& b) {
            b.sounds[0].press.layers.push_back(
                LayerSpec(LayerPart::click, {"user/aaaa0001", "deep/regular-01"}));
            b.sounds[1].release = StrokeSpec({LayerSpec(LayerPart::topOut, {"user/aaaa0001"})});
        });
    }

    std::filesystem::path file(const std::string& name) const { return home.dataHome() / name; }

    std::filesystem::path writeFile(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
        // statement, so the file is complete when its path is returned.
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }

    std::vector<std::string> libraryIds() const {
        std::vector<std::string> out;
        for (const SampleInfo& info : model->library().infos()) {
            out.push_back(info.id);
        }
        return out;
    }
};

TEST_F(AppModelFiles, exportThenImportGivesANewUserBoardThatSoundsTheSame) {
    useUserSample();
    const Board mine = model->board();
    model->exportBoard(file("mine.tessul"));
    ASSERT_FALSE(model->lastError()) << model->lastError()->toStdString();
    const auto json = nlohmann::json::parse(test::contents(file("mine.tessul")));
    EXPECT_EQ(json["samples"].size(), 1u) << "the user sample once, no pack recording";

    const auto before = *model->library().samples("user/aaaa0001");
    const std::size_t samples = model->library().infos().size();
    model->importBoard(file("mine.tessul"));
    waitForImport();
    ASSERT_FALSE(model->lastError());
    const Board& imported = model->board();
    EXPECT_TRUE(imported.id.starts_with("mine-"));
    EXPECT_NE(imported.id, mine.id);
    EXPECT_FALSE(imported.builtIn);
    EXPECT_EQ(imported.name, mine.name);
    EXPECT_EQ(imported.sounds, mine.sounds) << "the same recordings, by the same names";
    EXPECT_EQ(model->library().infos().size(), samples);
    EXPECT_EQ(*model->library().samples("user/aaaa0001"), before);
    EXPECT_EQ(model->boards().size(), 4u);
}

// A second start hands over every file it was given: each comes in, in turn.
TEST_F(AppModelFiles, boardFilesImportedTogetherComeInOneAfterAnother) {
    std::vector<std::filesystem::path> files;
    for (const char* name : {"One", "Two", "Three"}) {
        Board b = model->board();
        b.id = name;
        b.name = name;
        files.push_back(
            writeFile(std::string(name) + ".tessul", BoardFile::encode(b, {}, Samples())));
    }
    for (const auto& f : files) {
        model->importBoard(f);
    }
    EXPECT_TRUE(model->importing());
    waitForImport();
    EXPECT_FALSE(model->lastError());
    EXPECT_EQ(model->board().id, "Three");
    EXPECT_EQ(model->boards().size(), 5u);
    EXPECT_TRUE(model->boards()[1].id == "Two" && model->boards()[2].id == "One");
}

TEST_F(AppModelFiles, aFileThatIsNoBoardFileChangesNothing) {
    Board b = model->board();
    b.id = "other";
    const std::string good = BoardFile::encode(b, {}, Samples());
    auto wrongTag = nlohmann::json::parse(good);
    wrongTag["format"] = "some-other-format";
    const std::string cases[] = {"", "not json", "[1, 2]", R"({"format":"tessul-board"})",
                                 wrongTag.dump()};
    for (const std::string& bytes : cases) {
        model->setLastError(std::nullopt);
        model->importBoard(writeFile("bad.tessul", bytes));
        waitForImport();
        EXPECT_EQ(model->lastError(), "That isn't a Tessul board file.") << bytes;
        EXPECT_EQ(model->boards().size(), 2u);
        EXPECT_EQ(model->board().id, "deep");
    }
    model->importBoard(file("missing.tessul"));
    waitForImport();
    EXPECT_EQ(model->lastError(), "That isn't a Tessul board file.");
}

TEST_F(AppModelFiles, aFileBeyondWhatOneBoardMayCostIsRefusedWhole) {
    Board named = model->board();
    named.id = "named";
    named.name = std::string(5'000'000, 'n'); // the self-test would log it whole
    Board keyed = model->board();
    keyed.id = "keyed";
    for (std::size_t k = 0; k <= Limits::keysPerBoard; ++k) {
        keyed.keys[std::to_string(k)] = Assignment{};
    }
    // Ten-second samples, one past the audio a file may carry.
    Samples longest;
    nlohmann::json heavy = nlohmann::json::parse(BoardFile::encode(model->board(), {}, longest));
    for (std::int64_t frames = 0; frames <= Limits::embeddedFramesPerBoard;
         frames += static_cast<std::int64_t>(BoardFile::maxSampleFrames)) {
        const std::string name = "user/" + std::to_string(frames);
        longest.buffers[name].assign(BoardFile::maxSampleFrames, 0.25f);
        const std::string one = BoardFile::encode(model->board(), {name}, longest);
        heavy["samples"][name] = nlohmann::json::parse(one)["samples"][name];
        longest.buffers.erase(name);
    }
    Board strokes = model->board();
    strokes.id = "strokes";
    for (int s = 0; s < 9; ++s) {
        SoundSpec sound = strokes.sounds[0];
        sound.id = "many" + std::to_string(s);
        sound.variations = 16;
        sound.release = sound.press;
        strokes.sounds.push_back(sound);
    }
    const std::string cases[] = {BoardFile::encode(named, {}, longest),
                                 BoardFile::encode(keyed, {}, longest), heavy.dump(),
                                 BoardFile::encode(strokes, {}, longest)};
    const auto samples = libraryIds();
    for (const std::string& bytes : cases) {
        model->setLastError(std::nullopt);
        model->importBoard(writeFile("costly.tessul", bytes));
        waitForImport();
        EXPECT_EQ(model->lastError(), "That isn't a Tessul board file.") << bytes.size();
        EXPECT_EQ(model->boards().size(), 2u);
        EXPECT_EQ(model->board().id, "deep");
        EXPECT_EQ(libraryIds(), samples);
    }
}

TEST_F(AppModelFiles, anOversizedFileIsRefusedUnread) {
    const auto big = file("big.tessul");
    std::ofstream(big) << "{";
    std::filesystem::resize_file(big, AppModel::maxBoardFileBytes + 1); // sparse
    model->importBoard(big);
    waitForImport();
    EXPECT_EQ(model->lastError(), "That isn't a Tessul board file.");
}

TEST_F(AppModelFiles, anImportNeverChangesTheSoundOfSamplesAlreadyHere) {
    Board b = model->board();
    b.id = "theirs";
    b.name = "Theirs";
    b.builtIn = false;
    b.sounds[0].press.layers = {
        LayerSpec(LayerPart::bottomOut, {"user/aaaa0001", "deep/regular-01"})};
    Samples theirs;
    theirs.buffers["user/aaaa0001"] = test::burst(-0.9f, 1000);  // their own, other audio
    theirs.buffers["deep/regular-01"] = test::burst(0.9f, 1000); // claims a pack recording
    theirs.buffers["user/unused01"] = test::burst(0.5f, 1000);   // named by no layer
    const auto mineBefore = *model->library().samples("user/aaaa0001");
    const auto packBefore = *model->library().samples("deep/regular-01");
    model->importBoard(writeFile(
        "theirs.tessul",
        BoardFile::encode(b, {"user/aaaa0001", "deep/regular-01", "user/unused01"}, theirs)));
    waitForImport();
    ASSERT_FALSE(model->lastError());
    EXPECT_EQ(model->board().id, "theirs") << "an id that is free stays";
    EXPECT_EQ(*model->library().samples("user/aaaa0001"), mineBefore);
    EXPECT_EQ(*model->library().samples("deep/regular-01"), packBefore);
    EXPECT_FALSE(model->library().samples("user/unused01"));

    const auto& names = model->board().sounds[0].press.layers[0].samples;
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        EXPECT_TRUE(name.starts_with("user/")) << name;
        EXPECT_NE(name, "user/aaaa0001");
        const auto audio = model->library().samples(name);
        ASSERT_TRUE(audio) << name;
        EXPECT_EQ(audio->size(), 1000u);
    }
    EXPECT_NEAR(model->library().samples(names[0])->at(100), test::burst(-0.9f, 1000)[100], 1e-4);
    const auto info = std::find_if(model->library().infos().begin(), model->library().infos().end(),
                                   [&](const SampleInfo& i) { return i.id == names[0]; });
    ASSERT_NE(info, model->library().infos().end());
    EXPECT_EQ(info->name, "Theirs \u00b7 aaaa0001");
    EXPECT_EQ(info->part, LayerPart::bottomOut);
}

TEST_F(AppModelFiles, anImportedEmptyBoardIsSelectedOverTheUnsavedOne) {
    std::filesystem::remove_all(home.packs());
    std::filesystem::create_directories(home.packs());
    run();
    ASSERT_EQ(model->board().id, "empty");
    Board b = AppModel::emptyBoard();
    b.name = "Shared empty";
    b.sounds = {SoundSpec("s1", "One", "#0A84FF",
                          StrokeSpec({LayerSpec(LayerPart::bottomOut, {"user/aaaa0001"})}),
                          std::nullopt, SwitchParts())};
    model->importBoard(writeFile("empty.tessul", BoardFile::encode(b, {}, Samples())));
    waitForImport();
    EXPECT_EQ(model->board().name, "Shared empty");
    EXPECT_EQ(model->board().id, "empty");
    EXPECT_EQ(model->editingSoundID(), "s1");
    EXPECT_EQ(model->boards().size(), 1u);
}

TEST_F(AppModelFiles, aFailedExportSaysWhyAndLeavesTheOldFile) {
    useUserSample();
    model->exportBoard(home.dataHome() / "no-such-folder" / "x.tessul");
    ASSERT_TRUE(model->lastError());
    EXPECT_TRUE(model->lastError()->startsWith("Couldn't save the board: "));
    EXPECT_FALSE(std::filesystem::exists(home.dataHome() / "no-such-folder"));

    const auto old = writeFile("old.tessul", "the old file");
    model->editSound([](SoundSpec& s) { s.press.chain.drive = std::nan(""); }); // cannot be written
    model->setLastError(std::nullopt);
    model->exportBoard(old);
    ASSERT_TRUE(model->lastError());
    EXPECT_TRUE(model->lastError()->startsWith("Couldn't save the board: "));
    EXPECT_EQ(test::contents(old), "the old file");

    // A disk that fills up while the file is written: the old file stays whole.
    model->undo();
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit full = limit;
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    model->exportBoard(old);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(model->lastError(), "Couldn't save the board: the file is too large.");
    EXPECT_EQ(test::contents(old), "the old file");
}

TEST_F(AppModelFiles, anExportMissingRecordingsSaysSo) {
    model->edit([](Board& b) {
        // The library has no recording of this id, so the export has nothing to put in the file
        // for it.
        b.sounds[0].press.layers.push_back(LayerSpec(LayerPart::click, {"user/gone0001"}));
    });
    model->exportBoard(file("out.tessul"));
    ASSERT_TRUE(model->lastError());
    EXPECT_TRUE(model->lastError()->contains("user/gone0001"));
    // Unlike a failed export, this one still writes the file; the error tells which recording it
    // lacks.
    EXPECT_TRUE(std::filesystem::exists(file("out.tessul")));
}

} // namespace
} // namespace tessul
