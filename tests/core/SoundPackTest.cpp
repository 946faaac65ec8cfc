/*
 * Checks how file names become the recordings of a sound pack, first with plain name lists through
 * SoundPack::group, then with real folders through SoundPack::make and SoundPack::all. make needs
 * a manifest and a regular recording to give a pack, and all gathers such packs from the folders
 * below a root and puts them in order. The folder tests build their files in a TempFolder first.
 */
#include "core/SoundPack.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;

// The values go into the JSON unescaped, so they must not hold quotes or backslashes.
std::string manifest(const std::string& id, const std::string& name) {
    return R"({"id": ")" + id + R"(", "name": ")" + name +
           R"(", "character": "warm", "credit": "Recorded by us"})";
}

TEST(SoundPackTest, GroupSortsByClassWordAndFillsInMissingClasses) {
    // A capital letter, an upper-case extension, a name without a hyphen or a longer word such as
    // spacebar keeps a file out, while a leading hyphen does not. Release recordings belong to no
    // key class.
    auto g =
        SoundPack::group({"regular-2.wav", "space-01.wav", "regular-10.wav", "Regular-01.wav",
                          "regular-01.WAV", "regular.wav", "notes.txt", "-regular-03.wav",
                          "regular-a-b.wav", "release-01.wav", "modifier-1.wav", "spacebar-1.wav"});
    EXPECT_EQ(g.size(), 5u);
    // Names sort as text, so regular-10 comes before regular-2.
    const Names regular = {"-regular-03.wav", "regular-10.wav", "regular-2.wav", "regular-a-b.wav"};
    EXPECT_EQ(g[KeyClass::regular], regular);
    EXPECT_EQ(g[KeyClass::space], Names{"space-01.wav"});
    EXPECT_EQ(g[KeyClass::modifier], Names{"modifier-1.wav"});
    EXPECT_EQ(g[KeyClass::enter], regular);
    EXPECT_EQ(g[KeyClass::backspace], regular);

    // Only the regular recordings stand in for missing classes, so without them nothing is filled
    // in.
    auto noRegular = SoundPack::group({"space-01.wav", "enter-01.wav"});
    EXPECT_EQ(noRegular.size(), 2u);
    EXPECT_FALSE(noRegular.contains(KeyClass::regular));
    EXPECT_TRUE(SoundPack::group({}).empty());
}

TEST(SoundPackTest, APackNeedsAManifestAndARegularRecording) {
    TempFolder root;
    auto folder = root.path() / "deep";
    root.write("deep/pack.json", manifest("deep", "Deep"));
    root.write("deep/space-01.wav");
    EXPECT_FALSE(SoundPack::make(folder));

    root.write("deep/regular-01.wav");
    root.write("deep/release-2.wav");
    root.write("deep/release-10.wav");
    root.write("deep/release-01.aif");
    root.write("deep/.hidden-regular.wav");
    auto pack = SoundPack::make(folder);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->id(), "deep");
    EXPECT_EQ(pack->name(), "Deep");
    EXPECT_EQ(pack->manifest, (SoundPack::Manifest{"deep", "Deep", "warm", "Recorded by us"}));
    EXPECT_EQ(pack->folder, folder);
    using Paths = std::vector<std::filesystem::path>;
    EXPECT_EQ(pack->files.size(), 5u);
    EXPECT_EQ(pack->files.at(KeyClass::regular), Paths{folder / "regular-01.wav"});
    EXPECT_EQ(pack->files.at(KeyClass::space), Paths{folder / "space-01.wav"});
    // The folder has no modifier recording, so the regular one stands in. The dot file is left
    // out, as is the .aif among the releases.
    EXPECT_EQ(pack->files.at(KeyClass::modifier), Paths{folder / "regular-01.wav"});
    EXPECT_EQ(pack->releaseFiles, (Paths{folder / "release-10.wav", folder / "release-2.wav"}));
    EXPECT_EQ(SoundPack::defaultID, "deep");
}

TEST(SoundPackTest, AFaultyManifestOrFolderGivesNoPack) {
    const std::pair<const char*, const char*> manifests[] = {
        {"no credit", R"({"id": "a", "name": "A", "character": "c"})"},
        {"a number as name", R"({"id": "a", "name": 5, "character": "c", "credit": "x"})"},
        {"not JSON", R"({"id": "a", )"},
        {"an array", R"(["a"])"},
    };
    for (const auto& [what, text] : manifests) {
        TempFolder root;
        root.write("p/pack.json", text);
        root.write("p/regular-01.wav");
        EXPECT_FALSE(SoundPack::make(root.path() / "p")) << what;
    }
    TempFolder root;
    // An extra key such as version does not spoil a manifest that has the four needed ones.
    root.write("extra/pack.json", R"({"id": "a", "name": "A", "character": "c", "credit": "x",
                                      "version": 3})");
    root.write("extra/regular-01.wav");
    EXPECT_TRUE(SoundPack::make(root.path() / "extra"));
    root.write("nomanifest/regular-01.wav");
    EXPECT_FALSE(SoundPack::make(root.path() / "nomanifest"));
    // Here make gets the path of a file instead of a folder.
    EXPECT_FALSE(SoundPack::make(root.write("plain.wav")));
    EXPECT_FALSE(SoundPack::make(root.path() / "missing"));
}

TEST(SoundPackTest, AllOrdersKnownIdsFirstThenByName) {
    TempFolder root;
    const std::pair<const char*, std::string> packs[] = {
        {"z", manifest("zeta", "Zeta")},     {"s", manifest("spring", "Spring")},
        {"d", manifest("deep", "Deep")},     {"a", manifest("alpha", "Alpha")},
        {"d2", manifest("deep", "Another")}, {"c", manifest("clicky", "Clicky")},
    };
    for (const auto& [folder, text] : packs) {
        root.write(std::string(folder) + "/pack.json", text);
        root.write(std::string(folder) + "/regular-01.wav");
    }
    root.write("notapack/readme.txt", "x");
    root.write("loose.wav");
    Names order;
    for (const auto& pack : SoundPack::all(root.path())) {
        order.push_back(pack.id() + ":" + pack.name());
    }
    // The ids deep, clicky and spring lead in that order, and the rest follow by name. Both packs
    // with the id deep are kept, and their names decide between them, not their folders: d2 comes
    // before d.
    EXPECT_EQ(order, (Names{"deep:Another", "deep:Deep", "clicky:Clicky", "spring:Spring",
                            "alpha:Alpha", "zeta:Zeta"}));
    EXPECT_TRUE(SoundPack::all(root.path() / "missing").empty());
    EXPECT_TRUE(SoundPack::all(root.path() / "loose.wav").empty());
}

} // namespace
} // namespace tessul
