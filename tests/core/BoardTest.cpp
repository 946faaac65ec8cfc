/*
 * Checks the plain data model of a board: what its constructors fill in, how sounds are looked up,
 * when two boards count as equal, and how ids and enumerations turn to text and back. The tests
 * share no state; those that need a board start from a new one with no sounds, groups or keys and
 * change only the fields under test. Default values are spelled out as literals, so changing a
 * default in the model means changing it here too.
 */
#include "core/Board.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace tessul {
namespace {

// Returns a new board by value on each call, so a test can edit its copy without touching another
// test's.
Board fallbackBoard() {
    return Board("empty", "No sounds", "", "#8E8E93", BuildParts(), {}, {});
}

TEST(BoardTest, TheFallbackBoardTakesEveryDefault) {
    Board b = fallbackBoard();
    EXPECT_EQ(b.schema, 1);
    EXPECT_EQ(Board::schemaVersion, 1);
    EXPECT_EQ(b.id, "empty");
    EXPECT_EQ(b.name, "No sounds");
    EXPECT_EQ(b.detail, "");
    EXPECT_EQ(b.colorHex, "#8E8E93");
    EXPECT_EQ(b.layout, LayoutID::macANSI);
    // The braces list the parts by position, so this also fails if two members of different types
    // trade places.
    EXPECT_EQ(b.build, (BuildParts{CaseMaterial::plastic,
                                   Plate::fr4,
                                   Mount::top,
                                   {},
                                   KeycapMaterial::pbt,
                                   KeycapProfile::cherry}));
    // The constructor takes a single set of build parts and fills both fields from it.
    EXPECT_EQ(b.recordedBuild, b.build);
    EXPECT_EQ(b.stabs, (StabParts{StabTuning::tuned, 0.15}));
    EXPECT_EQ(b.character, (Character{0, 0, 0, 0}));
    EXPECT_TRUE(b.sounds.empty());
    EXPECT_TRUE(b.groups.empty());
    EXPECT_TRUE(b.keys.empty());
    EXPECT_EQ(b.feel, (TypingFeel{0.6, 0.5}));
    EXPECT_FALSE(b.releaseByDefault);
    EXPECT_FALSE(b.builtIn);
    EXPECT_TRUE(b.credits.empty());
}

TEST(BoardTest, ConstructorsCopyTheConfiguredPartsAsRecorded) {
    BuildParts build;
    build.plate = Plate::brass;
    build.foams = {Foam::peFoam};
    Board b("b", "B", "d", "#FFFFFF", build, {}, {{KeyGroup::space, Assignment{.gainDb = -1}}});
    EXPECT_EQ(b.recordedBuild, build);
    EXPECT_EQ(b.groups.at(KeyGroup::space).gainDb, -1);

    // None of these parts is left for the constructor to choose, so the check on recordedAs shows
    // that the passed set was copied.
    SwitchParts sw{SwitchType::clicky, Housing::pom, Lube::light, Spring::long_, true};
    SoundSpec s("k", "Keys", "#111111", StrokeSpec(), std::nullopt, sw);
    EXPECT_EQ(s.recordedAs, sw);
    EXPECT_EQ(s.variations, 12);
    EXPECT_EQ(s.character, Character());
    EXPECT_FALSE(s.release);

    // Offset, gain and pitch get three different numbers (1, -2 and 0.5), so swapped constructor
    // arguments would show up below.
    StrokeSpec stroke({LayerSpec(LayerPart::click, {"part/click"}, 1, -2, 0.5)});
    EXPECT_TRUE(stroke.alignAttacks);
    EXPECT_EQ(stroke.chain, ChainParams::neutral());
    const LayerSpec& layer = stroke.layers[0];
    EXPECT_EQ(layer.part, LayerPart::click);
    EXPECT_EQ(layer.samples, std::vector<std::string>{"part/click"});
    EXPECT_EQ(layer.offsetMs, 1);
    EXPECT_EQ(layer.gainDb, -2);
    EXPECT_EQ(layer.pitch, 0.5);
    EXPECT_FALSE(layer.invert || layer.muted || layer.solo);
}

TEST(BoardTest, SoundLooksUpTheFirstSoundWithTheId) {
    Board b = fallbackBoard();
    auto make = [](std::string id, std::string name) {
        return SoundSpec(std::move(id), std::move(name), "#000000", StrokeSpec(), std::nullopt,
                         SwitchParts());
    };
    // The empty id is a real entry here, which lets the test tell "no id given" from "an id that
    // is empty".
    b.sounds = {make("", "unnamed"), make("x", "first"), make("x", "second")};
    // No id finds nothing, even though a sound with an empty id is present.
    EXPECT_FALSE(b.sound(std::nullopt));
    EXPECT_EQ(b.sound(std::string("x"))->name, "first");
    EXPECT_EQ(b.sound(std::string(""))->name, "unnamed");
    EXPECT_FALSE(b.sound(std::string("y")));
}

TEST(BoardTest, EqualityCoversEveryFieldAndOrderOnlyWhereItMeans) {
    auto make = [](std::string id) {
        return SoundSpec(std::move(id), "n", "#000000", StrokeSpec(), std::nullopt, SwitchParts());
    };
    Board a = fallbackBoard();
    a.sounds = {make("1"), make("2")};
    Board b = a;
    // The same two entries go in as 49 then 0 here and as 0 then 49 in the other board; equality
    // must not depend on insertion order.
    a.keys["49"] = Assignment{.gainDb = 1};
    a.keys["0"] = Assignment{.gainDb = 2};
    b.keys["0"] = Assignment{.gainDb = 2};
    b.keys["49"] = Assignment{.gainDb = 1};
    EXPECT_EQ(a, b);
    // Sounds are an ordered list, so the same two in the other order make a different board. This
    // fits the lookup, where the first match wins.
    std::swap(b.sounds[0], b.sounds[1]);
    EXPECT_NE(a, b);

    Board c = a;
    c.sounds[0].press.chain.bodyModes.push_back(DSP::Mode(200, 30, -6));
    EXPECT_NE(a, c);
    // Starting again from the original keeps each difference alone; otherwise the earlier body
    // mode would already make the boards unequal.
    c = a;
    c.credits.push_back("x");
    EXPECT_NE(a, c);
    c = a;
    c.schema = 2;
    EXPECT_NE(a, c);
}

TEST(BoardTest, NewLayersGetDistinctUpperCaseVersionFourIds) {
    LayerSpec a(LayerPart::bottomOut, {"deep/regular-1"});
    LayerSpec b(LayerPart::bottomOut, {"deep/regular-1"});
    // The id takes part in equality, so two layers built from the same arguments differ until one
    // id is copied over the other.
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    b.id = a.id;
    EXPECT_EQ(a, b);

    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = UUID::random().text();
        ASSERT_EQ(text.size(), 36u);
        // In the 8-4-4-4-12 layout the third group starts at index 14 (8+1+4+1) and holds the
        // version digit. The fourth starts at 19, where the two top bits are fixed to 10, leaving
        // only 8, 9, A or B.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        for (char ch : text) {
            // The cast matters because islower is undefined for negative values other than EOF,
            // and plain char may be signed.
            EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch))) << text;
        }
        // The second member of insert's result is false for a text already in the set, so a
        // repeated id fails here.
        EXPECT_TRUE(seen.insert(text).second);
    }
}

TEST(BoardTest, UUIDTextReadsBackInEitherLetterCase) {
    UUID id = UUID::random();
    EXPECT_EQ(UUID::parse(id.text()), id);
    std::string lower = id.text();
    for (char& ch : lower) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(UUID::parse(lower), id);
    // Parsing accepts lower case, but the text written back is upper case.
    EXPECT_EQ(UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->text(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // In order: empty, no hyphens, one digit short, a letter that is not hexadecimal, an
    // underscore for the last hyphen, and a leading space. The last one is 36 characters long, so
    // a length check alone would let it through.
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
          " E621E1F8-C36C-495A-93FC-0C247A3E6E5"}) {
        EXPECT_FALSE(UUID::parse(bad)) << bad;
    }
}

TEST(BoardTest, CharactersAddFieldByField) {
    // All these values are exact in binary floating point, so comparing with == is sound: 1 + 0.5
    // is 1.5 and 0.25 - 1 is -0.75.
    EXPECT_EQ((Character{1, -0.5, 0.25, 2} + Character{0.5, 0.5, -1, -2}),
              (Character{1.5, 0, -0.75, 0}));
}

TEST(BoardTest, TheNeutralChainIsTheDefaultChainAndStaysSo) {
    EXPECT_EQ(ChainParams::neutral(), ChainParams());
    // Takes a copy by value, then edits both a plain field and the nested equaliser, to show that
    // neither change reaches what neutral() returns next.
    ChainParams copy = ChainParams::neutral();
    copy.drive = 0.5;
    copy.eq.set(Equalizer::Band::air, 3);
    EXPECT_EQ(ChainParams::neutral(), ChainParams());
    const ChainParams& n = ChainParams::neutral();
    EXPECT_EQ(n.eq, Equalizer::flat());
    EXPECT_EQ(n.highPassHz, 30);
    EXPECT_EQ(n.lowPassHz, 20000);
    EXPECT_EQ(n.dampingStartMs, 12);
    EXPECT_TRUE(n.bodyModes.empty());
    EXPECT_EQ(Assignment(), (Assignment{std::nullopt, 0, 0, std::nullopt, ReleaseMode::inherit}));
}

TEST(BoardTest, EnumerationsOfTheModelKeepTheirOrderAndLabels) {
    const std::pair<LayerPart, const char*> parts[] = {
        {LayerPart::bottomOut, "Bottom-out"},     {LayerPart::topOut, "Top-out"},
        {LayerPart::spring, "Spring ping"},       {LayerPart::click, "Click"},
        {LayerPart::rattle, "Stabiliser rattle"}, {LayerPart::caseKnock, "Case knock"},
    };
    // Compares position by position, so reordering the enumeration fails even when the labels stay
    // right.
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_EQ(allCases<LayerPart>()[i], parts[i].first);
        EXPECT_EQ(label(parts[i].first), parts[i].second);
    }
    EXPECT_EQ(caseName(LayerPart::bottomOut), "bottomOut");
    constexpr auto releases = allCases<ReleaseMode>();
    // Comparing whole vectors pins the number of cases as well as their order.
    EXPECT_EQ((std::vector(releases.begin(), releases.end())),
              (std::vector{ReleaseMode::off, ReleaseMode::on, ReleaseMode::inherit}));
    EXPECT_EQ(parse<ReleaseMode>("inherit"), ReleaseMode::inherit);
    // Names match by exact case, so a capital first letter yields no value.
    EXPECT_FALSE(parse<ReleaseMode>("Inherit"));
}

} // namespace
} // namespace tessul
