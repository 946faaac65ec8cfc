#include "app/SampleLibrary.h"
#include "app/AppFolders.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace tessul {
namespace {

// A constant level makes any single sample enough to tell which recording a buffer came from.
std::vector<float> tone(float level, std::size_t frames = 480) {
    return std::vector<float>(frames, level);
}

std::vector<std::string> ids(const std::vector<SampleInfo>& infos) {
    std::vector<std::string> out;
    for (const auto& i : infos) {
        out.push_back(i.id);
    }
    return out;
}

nlohmann::json indexOnDisk() {
    return nlohmann::json::parse(test::contents(AppFolders::folder("Samples") / "index.json"));
}

class SampleLibraryTest : public ::testing::Test {
protected:
    test::TempHome home;
    // Must stay below `home`: members are initialised in order, and the folder has to be looked up
    // after the temporary home is in place.
    std::filesystem::path samplesFolder = AppFolders::folder("Samples");

    // A pack folder holding the given recordings, listed under every key class.
    PackRecordings pack(const std::string& id, const std::vector<std::string>& names,
                        float level = 0.5f) {
        const auto folder = home.packs() / id;
        std::filesystem::create_directories(folder);
        std::vector<std::filesystem::path> files;
        for (const auto& name : names) {
            SampleLibrary::writeWAV(tone(level), folder / name);
            files.push_back(folder / name);
        }
        PackRecordings p{id, "Pack " + id, "Recorded by someone", {}};
        for (KeyClass c : allCases<KeyClass>()) {
            // The same files under every class also show that a recording listed several times
            // becomes one entry.
            p.files[c] = files;
        }
        return p;
    }

    void writeIndex(const std::string& text) {
        std::ofstream(samplesFolder / "index.json", std::ios::binary) << text;
    }
};

TEST_F(SampleLibraryTest, PackRecordingsAreNamedByPackAndFileAndLoadedOnce) {
    PackRecordings deep = pack("deep", {"regular-01.wav", "regular-02.wav"});
    // This file is never written: it gets no entry, and the recordings around it still load.
    deep.files[KeyClass::space].push_back(home.packs() / "deep" / "space-01.wav"); // missing
    const PackRecordings twin = pack("deep-twin", {"regular-01.wav"}, 0.25f);
    PackRecordings sameId = twin;
    // Same id but a level of 0.25 instead of 0.5, so the level read back shows which of the two
    // packs was used.
    sameId.id = "deep";
    const SampleLibrary library({deep, sameId});

    ASSERT_EQ(library.infos().size(), 2u);
    // The id is the pack's id, a slash and the file name without its extension; the shown name
    // joins the pack's name and the same stem with a middle dot.
    EXPECT_EQ(library.infos()[0], (SampleInfo{"deep/regular-01", "Pack deep \u00b7 regular-01",
                                              LayerPart::bottomOut, "Recorded by someone", true}));
    EXPECT_EQ(library.infos()[1].id, "deep/regular-02");
    // Of two packs with one id the first wins.
    ASSERT_TRUE(library.samples("deep/regular-01"));
    EXPECT_NEAR(library.samples("deep/regular-01")->at(10), 0.5f, 1e-4);
    EXPECT_FALSE(library.samples("deep/space-01"));
    EXPECT_FALSE(library.samples("nothing"));
    EXPECT_TRUE(library.userSamples().empty());
}

TEST_F(SampleLibraryTest, RecordingsThatClaimNoRecordingsRateAreSkippedAndTheRestLoad) {
    const PackRecordings deep = pack("deep", {"regular-01.wav", "regular-02.wav", "space-01.wav"});
    // The sample rate field of the WAV header: 1 Hz and 4 MHz.
    for (const auto& [name, rate] : {std::pair{"regular-01.wav", 1u}, {"space-01.wav", 4000000u}}) {
        std::fstream file(home.packs() / "deep" / name,
                          std::ios::in | std::ios::out | std::ios::binary);
        // Byte 24 of a plain WAV header starts the 32-bit sample rate, lowest byte first: 4000000
        // is 0x3D0900 and is written as 00 09 3D 00.
        file.seekp(24);
        for (int b = 0; b < 4; ++b) {
            file.put(static_cast<char>((rate >> (8 * b)) & 0xFF));
        }
    }
    const SampleLibrary library({deep});
    EXPECT_EQ(ids(library.infos()), std::vector<std::string>{"deep/regular-02"});
}

TEST_F(SampleLibraryTest, PartSamplesComeFromThePacksThatHoldTheirSources) {
    const SampleLibrary library(
        {pack("spring", {"regular-01.wav"}), pack("metal", {"regular-01.wav", "space-01.wav"})});
    std::vector<std::string> parts;
    for (const SampleInfo& info : library.infos()) {
        if (info.id.starts_with("part/")) {
            parts.push_back(info.id);
        }
    }
    // Without a "clicky" pack there is no click; the others are unaffected.
    EXPECT_EQ(parts, (std::vector<std::string>{"part/spring", "part/rattle"}));
    EXPECT_FALSE(library.samples("part/click"));
    ASSERT_TRUE(library.samples("part/spring"));
    EXPECT_FALSE(library.samples("part/spring")->empty());
    // Entries 0 to 2 are the packs' three recordings; the part samples come after all of them.
    EXPECT_EQ(library.infos()[3], (SampleInfo{"part/spring", "Spring ping (from Buckling Spring)",
                                              LayerPart::spring, "Built in", true}));
    EXPECT_EQ(library.infos().back(), (SampleInfo{"part/rattle", "Wire rattle (from Metallic)",
                                                  LayerPart::rattle, "Built in", true}));

    const SampleLibrary clicky({pack("clicky", {"regular-01.wav"})});
    EXPECT_EQ(clicky.infos().back(), (SampleInfo{"part/click", "Click (from Clicky)",
                                                 LayerPart::click, "Built in", true}));
}

TEST_F(SampleLibraryTest, SoundPacksFoundOnDiskFillTheLibraryWithoutTheirReleases) {
    const auto folder = home.packs() / "clicky";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "pack.json")
        << R"({"id":"clicky","name":"Clicky","character":"c","credit":"Someone"})";
    for (const char* name : {"regular-01.wav", "space-01.wav", "release-01.wav"}) {
        SampleLibrary::writeWAV(tone(0.5f), folder / name);
    }
    const SampleLibrary library(SoundPack::all(home.packs()));
    // The release recording gets no entry of its own, and a pack found on disk feeds the click
    // part just like one made by hand.
    EXPECT_EQ(ids(library.infos()),
              (std::vector<std::string>{"clicky/regular-01", "clicky/space-01", "part/click"}));
    EXPECT_EQ(library.infos()[0].source, "Someone");
    EXPECT_FALSE(library.samples("clicky/release-01"));
}

TEST_F(SampleLibraryTest, IndexEntryWithoutItsFileIsDroppedAndTheNextAdditionRewritesTheIndex) {
    // Only the first of the two index entries gets its file; the slash of the id becomes an
    // underscore in the file name.
    SampleLibrary::writeWAV(tone(0.1f), samplesFolder / "user_AAAA0001.wav");
    writeIndex(
        R"([{"id":"user\/AAAA0001","name":"one","part":"bottomOut","source":"Yours","builtIn":false},
                   {"id":"user/AAAA0002","name":"two","part":"click","source":"Yours","builtIn":false}])");
    SampleLibrary library;
    EXPECT_EQ(ids(library.userSamples()), std::vector<std::string>{"user/AAAA0001"});
    ASSERT_TRUE(library.samples("user/AAAA0001"));
    EXPECT_FALSE(library.samples("user/AAAA0002"));

    // Without an id the library makes one: "user/" and eight uppercase hexadecimal digits.
    const SampleInfo added = library.addUser(tone(0.2f), "Desk 1", LayerPart::bottomOut);
    EXPECT_TRUE(std::regex_match(added.id, std::regex("user/[0-9A-F]{8}"))) << added.id;
    EXPECT_EQ(added, (SampleInfo{added.id, "Desk 1", LayerPart::bottomOut, "Yours", false}));
    const nlohmann::json index = indexOnDisk();
    // The surviving entry and the new one: the entry without a file is gone from the disk too once
    // the index is written again.
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0]["id"], "user/AAAA0001");
    EXPECT_EQ(index[1]["id"], added.id);
    // The first five characters are "user/", so the rest is the digits that follow "user_" in the
    // file name.
    EXPECT_TRUE(std::filesystem::exists(samplesFolder / ("user_" + added.id.substr(5) + ".wav")));
}

TEST_F(SampleLibraryTest, AddingAnExistingIdReplacesItAndMovesItLast) {
    SampleLibrary library;
    library.addUser(tone(0.1f), "first", LayerPart::bottomOut, "user/X");
    library.addUser(tone(0.2f), "second", LayerPart::bottomOut, "user/Y");
    // Keeps the old buffer alive across the replacement, to check later that it was swapped for a
    // new one and not overwritten.
    const auto before = library.samples("user/X");
    library.addUser(tone(0.3f), "again", LayerPart::spring, "user/X");

    EXPECT_EQ(ids(library.userSamples()), (std::vector<std::string>{"user/Y", "user/X"}));
    EXPECT_EQ(library.userSamples()[1].name, "again");
    EXPECT_NEAR(library.samples("user/X")->at(0), 0.3f, 1e-4);
    // A buffer already handed out never changes.
    EXPECT_NEAR(before->at(0), 0.1f, 1e-6);

    // The first library is still open here, so the order and the new level must already be on
    // disk, without waiting for it to close.
    const SampleLibrary reopened;
    EXPECT_EQ(ids(reopened.userSamples()), (std::vector<std::string>{"user/Y", "user/X"}));
    EXPECT_NEAR(reopened.samples("user/X")->at(0), 0.3f, 1e-4);
}

TEST_F(SampleLibraryTest, UserSamplesNeverReplaceBuiltInOnes) {
    const PackRecordings clicky = pack("clicky", {"regular-01.wav"});
    {
        SampleLibrary library({clicky});
        // The entry handed back is the built-in one, so a caller must not assume that its own name
        // and sound were taken.
        const SampleInfo kept =
            library.addUser(tone(0.9f), "intruder", LayerPart::bottomOut, "clicky/regular-01");
        EXPECT_TRUE(kept.builtIn);
        EXPECT_EQ(kept.name, "Pack clicky \u00b7 regular-01");
        EXPECT_NEAR(library.samples("clicky/regular-01")->at(0), 0.5f, 1e-4);
        EXPECT_TRUE(library.userSamples().empty());
        EXPECT_FALSE(std::filesystem::exists(samplesFolder / "clicky_regular-01.wav"));
        const auto click = library.samples("part/click");
        EXPECT_TRUE(library.addUser(tone(0.9f), "x", LayerPart::click, "part/click").builtIn);
        // Compares the pointers: the part's buffer is the very same object, not an equal copy.
        EXPECT_EQ(library.samples("part/click"), click);
    }
    // An index written elsewhere that names a pack recording is not believed either.
    SampleLibrary::writeWAV(tone(0.9f), samplesFolder / "clicky_regular-01.wav");
    // Both the entry and its file are present, so the clash with the pack's id is the only ground
    // for leaving it out.
    writeIndex(
        R"([{"id":"clicky/regular-01","name":"x","part":"bottomOut","source":"Yours","builtIn":false}])");
    const SampleLibrary library({clicky});
    EXPECT_TRUE(library.userSamples().empty());
    EXPECT_NEAR(library.samples("clicky/regular-01")->at(0), 0.5f, 1e-4);
}

// "a/b" and "a_b" would share one file, and an empty or overlong id makes no usable
// name: each still gets a file of its own, and finds it again at the next start.
TEST_F(SampleLibraryTest, EveryUserSampleKeepsAFileOfItsOwn) {
    const std::string longId = "user/" + std::string(300, 'x');
    // A name cut at a NUL would be the file of "a/b".
    const std::string nul("a_b.wav\0x", 9);
    // Ids with a leading dot make no hidden files, and "." and "_" keep one each.
    const std::vector<std::pair<std::string, float>> samples = {
        {"a/b", 0.1f},          {"a_b", 0.2f},  {"", 0.3f},           {longId, 0.4f},
        {"user/one/two", 0.5f}, {nul, 0.6f},    {".", 0.65f},         {"_", 0.7f},
        {"..", 0.75f},          {"../x", 0.8f}, {"." + longId, 0.85f}};
    {
        SampleLibrary library;
        for (const auto& [id, level] : samples) {
            library.addUser(tone(level), "s", LayerPart::bottomOut, id);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(samplesFolder / "a_b.wav"));
    EXPECT_TRUE(std::filesystem::exists(samplesFolder / "user_one_two.wav"));
    EXPECT_EQ(indexOnDisk()[4]["id"], "user/one/two");
    EXPECT_TRUE(std::filesystem::exists(samplesFolder / "_._x.wav"));
    for (const auto& entry : std::filesystem::directory_iterator(samplesFolder)) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }

    const SampleLibrary reopened;
    ASSERT_EQ(reopened.userSamples().size(), samples.size());
    for (const auto& [id, level] : samples) {
        const auto buffer = reopened.samples(id);
        ASSERT_TRUE(buffer) << id;
        EXPECT_NEAR(buffer->at(0), level, 1e-4) << id;
    }
}

TEST_F(SampleLibraryTest, SamplesStoredUnderADotNameByOlderVersionsStillLoad) {
    writeIndex(R"([{"id":"../x","name":"x","part":"bottomOut","source":"Yours","builtIn":false},)"
               R"({"id":".","name":"dot","part":"bottomOut","source":"Yours","builtIn":false}])");
    SampleLibrary::writeWAV(tone(0.3f), samplesFolder / ".._x.wav");
    SampleLibrary::writeWAV(tone(0.4f), samplesFolder / "..wav");
    SampleLibrary library;
    ASSERT_TRUE(library.samples("../x"));
    EXPECT_NEAR(library.samples("../x")->at(0), 0.3f, 1e-4);
    ASSERT_TRUE(library.samples("."));
    // Replacing one keeps its old file, so that the index and the file stay together.
    library.addUser(tone(0.6f), "dot", LayerPart::bottomOut, ".");
    EXPECT_NEAR(SampleLibrary(std::vector<PackRecordings>{}).samples(".")->at(0), 0.6f, 1e-4);
    EXPECT_FALSE(std::filesystem::exists(samplesFolder / "_.wav"));
}

TEST_F(SampleLibraryTest, RecordingsThatCannotBeReadAreNamed) {
    writeIndex(
        R"([{"id":"user/a","name":"kept","part":"bottomOut","source":"Yours","builtIn":false},)"
        R"({"id":"user/b","name":"junk","part":"bottomOut","source":"Yours","builtIn":false},)"
        R"({"id":"user/c","name":"gone","part":"bottomOut","source":"Yours","builtIn":false}])");
    SampleLibrary::writeWAV(tone(0.3f), samplesFolder / "user_a.wav");
    std::ofstream(samplesFolder / "user_b.wav") << "no audio";
    const SampleLibrary library;
    EXPECT_EQ(ids(library.userSamples()), std::vector<std::string>{"user/a"});
    EXPECT_EQ(library.unreadable(), (std::vector<std::string>{"junk", "gone"}));
    EXPECT_FALSE(library.indexSetAside());
    EXPECT_TRUE(std::filesystem::exists(samplesFolder / "user_b.wav"));
}

TEST_F(SampleLibraryTest, UndecodableIndexIsMovedAsideNotOverwritten) {
    const std::string torn = R"([{"id":"user/AAAA0001","name":"one","part":"bott)";
    // One set aside at an earlier start stays as it is.
    std::ofstream(samplesFolder / "index.json.bad") << "earlier";
    writeIndex(torn);
    SampleLibrary library;
    EXPECT_TRUE(library.userSamples().empty());
    EXPECT_TRUE(library.indexSetAside());
    EXPECT_EQ(test::contents(samplesFolder / "index.json.bad"), "earlier");
    EXPECT_EQ(test::contents(samplesFolder / "index.json.bad-2"), torn);

    const SampleInfo added = library.addUser(tone(0.2f), "new", LayerPart::bottomOut);
    EXPECT_EQ(indexOnDisk().size(), 1u);
    EXPECT_EQ(indexOnDisk()[0]["id"], added.id);
    EXPECT_EQ(test::contents(samplesFolder / "index.json.bad-2"), torn);
}

} // namespace
} // namespace tessul
