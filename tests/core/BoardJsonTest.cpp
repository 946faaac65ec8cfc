/*
 * Checks how boards, their parts and stages turn into JSON and back. Writing goes from a record to
 * a JSON value and then to text; reading parses the text, and then checks keys, types, names and
 * size bounds while it fills the record. Two fixtures serve the round trips, one bare board and
 * one with nearly everything set, and a third gives a small JSON board that the strictness cases
 * edit one change at a time. Failures on either side arrive as JsonError, which the tests use to
 * tell a refusal from a success. Boards at their size bounds are also rendered, so an accepted
 * board is shown to be usable.
 */
#include "core/BoardJson.h"
#include "core/BoardRender.h"
#include "core/Limits.h"
#include "core/SyntheticSamples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tessul {
namespace {

using json = nlohmann::json;

// Has no sounds, groups or keys, so its JSON shows the defaults of the remaining fields.
Board fallbackBoard() {
    return Board("empty", "No sounds", "", "#8E8E93", BuildParts(), {}, {});
}

// A board that sets every field away from its default.
Board richBoard() {
    ChainParams chain;
    chain.eq = Equalizer(std::map<Equalizer::Band, float>{{Equalizer::Band::bass, 3.5f}});
    // With air gone from the map, the round trip must keep a missing band missing rather than
    // bring it back with a gain of zero.
    chain.eq.gains.erase(Equalizer::Band::air);
    chain.highPassHz = 45;
    chain.lowPassHz = 12000.5;
    chain.attackDb = 1;
    chain.sustainDb = -2;
    chain.bodyModes = {DSP::Mode(180, 40, -3), DSP::Mode(420.25, 12, -9)};
    chain.bodyMix = 0.3;
    chain.damping = 0.2;
    chain.dampingStartMs = 8;
    chain.drive = 0.1;
    chain.pitch = -0.5;
    LayerSpec layer(LayerPart::caseKnock, {"deep/regular-01", "user/0a1b2c3d"}, 1.5, -6, 2);
    layer.invert = true;
    layer.solo = true;
    SwitchParts sw{SwitchType::topre, Housing::uhmwpe, Lube::thick, Spring::long_, true};
    SoundSpec sound("keys", "Keys", "#0A84FF", StrokeSpec({layer}, chain),
                    StrokeSpec({LayerSpec(LayerPart::topOut, {"deep/release-01"})}), sw,
                    Character{0.1, -0.2, 0.3, -0.4});
    // The recorded lube now differs from the thick lube of the current switch, so swapping the two
    // sets of parts on the way through would break equality. The recorded plate further down does
    // the same for the build.
    sound.recordedAs.lube = Lube::none;
    sound.variations = 7;
    sound.press.alignAttacks = false;
    BuildParts build{CaseMaterial::wood,  Plate::carbon,
                     Mount::leafSpring,   {Foam::switchPads, Foam::caseFoam},
                     KeycapMaterial::abs, KeycapProfile::xda};
    Board b("mine-1", "Mine", "a board", "#123456", build, {sound, sound},
            {{KeyGroup::function, Assignment{.sound = "keys", .gainDb = -3, .pitch = 0.5}},
             {KeyGroup::space, Assignment{.pan = 0.25, .release = ReleaseMode::on}}});
    // The board was given the same sound twice; a new id tells them apart, and dropping the
    // release below covers the absent case beside the present one.
    b.sounds[1].id = "other";
    b.sounds[1].release.reset();
    b.schema = 3;
    b.layout = LayoutID::sixtyFive;
    b.recordedBuild.plate = Plate::brass;
    b.stabs = StabParts{StabTuning::lubed, 0.01};
    b.character = Character{-1, 1, 0.5, 0};
    // Keys are text, so "49" and "049" are two entries and both must survive the round trip. The
    // second holds a default assignment.
    b.keys = {{"49", Assignment{.sound = "other", .release = ReleaseMode::off}}, {"049", {}}};
    b.feel = TypingFeel{0.25, 1};
    b.releaseByDefault = true;
    b.builtIn = true;
    b.credits = {"someone: recorded", "another"};
    return b;
}

TEST(BoardJsonTest, TheFallbackBoardIsWrittenAndReadAsTheWorkedExample) {
    const json example = json::parse(R"({"build": {"caseMaterial": "plastic", "foams": [],
        "keycapMaterial": "pbt", "keycapProfile": "cherry", "mount": "top", "plate": "fr4"},
        "builtIn": false, "character": {"depth": 0, "ring": 0, "size": 0, "snap": 0},
        "colorHex": "#8E8E93", "credits": [], "detail": "", "feel": {"speedSensitivity": 0.6,
        "variation": 0.5}, "groups": {}, "id": "empty", "keys": {}, "layout": "macANSI",
        "name": "No sounds", "recordedBuild": {"caseMaterial": "plastic", "foams": [],
        "keycapMaterial": "pbt", "keycapProfile": "cherry", "mount": "top", "plate": "fr4"},
        "releaseByDefault": false, "schema": 1, "sounds": [], "stabs": {"rattle": 0.15,
        "tuning": "tuned"}})");
    // JSON values are compared here, not text, so key order and spacing do not matter, and a whole
    // number in the example equals the same value held as a double.
    EXPECT_EQ(BoardJson::write(fallbackBoard()), example);
    EXPECT_EQ(BoardJson::read<Board>(example), fallbackBoard());

    // The unset sound and pan leave no key behind, whereas release is written even at its default.
    // Here pan is the one left out, since sound is set.
    EXPECT_EQ(
        BoardJson::write(Assignment{.sound = "keys", .gainDb = -3, .pitch = 0.5}),
        json::parse(R"({"gainDb": -3, "pitch": 0.5, "release": "inherit", "sound": "keys"})"));
    EXPECT_EQ(BoardJson::write(SwitchParts()),
              json::parse(R"({"films": false, "housing": "nylon", "lube": "none",
                              "spring": "standard", "type": "linear"})"));
    EXPECT_EQ(BoardJson::write(StabParts()), json::parse(R"({"rattle": 0.15, "tuning": "tuned"})"));
}

TEST(BoardJsonTest, EveryRecordReadsBackEqual) {
    Board b = richBoard();
    // The first check goes through JSON values alone and the second through text as well, so a
    // failure in just the second points at printing or parsing.
    EXPECT_EQ(BoardJson::read<Board>(BoardJson::write(b)), b);
    EXPECT_EQ(BoardJson::decodeBoard(BoardJson::encodeBoard(b)), b);

    StageSpec stage{Placement::close, 0.9, 1.5, Room::wood, false};
    EXPECT_EQ(BoardJson::decodeStage(BoardJson::encodeStage(stage)), stage);
    EXPECT_EQ(BoardJson::decodeStage(BoardJson::encodeStage(StageSpec())), StageSpec());
    // A stage is written on one line without spaces, unlike a board, and its keys are sorted too.
    EXPECT_EQ(BoardJson::encodeStage(StageSpec()),
              R"({"deskMat":true,"distance":0.4,"placement":"desk","room":"dry","width":0.6})");
}

TEST(BoardJsonTest, ABoardIsPrettyPrintedWithSortedKeysAndNoNulls) {
    const Board board = richBoard();
    std::string text = BoardJson::encodeBoard(board);
    // An absent optional is left out entirely, so the word null must not turn up anywhere in this
    // board's text.
    EXPECT_EQ(text.find("null"), std::string::npos);
    // The quotes are part of the search, so neither "recordedBuild" nor "builtIn" can be taken for
    // "build".
    EXPECT_LT(text.find("\"build\""), text.find("\"builtIn\""));
    EXPECT_LT(text.find("\"builtIn\""), text.find("\"character\""));
    EXPECT_NE(text.find("\n  \"schema\": 3"), std::string::npos);
    // 32-bit gains keep their short form.
    EXPECT_NE(text.find("3.5"), std::string::npos);
    json written = json::parse(text);
    EXPECT_FALSE(written["sounds"][1].contains("release"));
    EXPECT_FALSE(written["groups"]["function"].contains("pan"));
    EXPECT_FALSE(written["groups"]["space"].contains("sound"));
    EXPECT_EQ(written["sounds"][0]["press"]["layers"][0]["id"],
              board.sounds[0].press.layers[0].id.text());
}

// A board with one sound, one layer, one group and one key to mutate.
json sample() {
    // Holds one of each thing the cases edit, reached by fixed paths: sound 0, its press layer 0,
    // the group alphas and the key "0". Removing one of them would break the cases that index it.
    Board b = fallbackBoard();
    b.sounds = {SoundSpec("s", "S", "#000000",
                          StrokeSpec({LayerSpec(LayerPart::bottomOut, {"deep/regular-01"})}),
                          std::nullopt, SwitchParts())};
    b.groups[KeyGroup::alphas] = Assignment{.sound = "s"};
    b.keys["0"] = Assignment{.gainDb = -1};
    return BoardJson::write(b);
}

// The change edits a valid board's JSON in place, and reads tells whether the result must still be
// accepted.
struct StrictCase {
    const char* what;
    std::function<void(json&)> change;
    bool reads;
};

TEST(BoardJsonTest, ReadingIsStrictAboutKeysFormsAndNames) {
    // The explicit reference return matters: with a deduced type the lambda would return a copy,
    // and the edits would never reach the board.
    auto sound = [](json& j) -> json& { return j["sounds"][0]; };
    auto layer = [&](json& j) -> json& { return sound(j)["press"]["layers"][0]; };
    // Three rules run through the table. Required keys must be present and not null, while
    // optional ones may be either absent or null. Names match their stored spelling exactly, so
    // labels and other letter cases fail. Numbers must be finite and fit their field: schema 1.0
    // passes as a whole number, 1.5 does not. Unknown keys are ignored.
    const StrictCase cases[] = {
        {"unchanged", [](json&) {}, true},
        {"no credits", [](json& j) { j.erase("credits"); }, false},
        {"credits null", [](json& j) { j["credits"] = nullptr; }, false},
        {"release null", [&](json& j) { sound(j)["release"] = nullptr; }, true},
        {"no sound in an assignment", [](json& j) { j["groups"]["alphas"].erase("sound"); }, true},
        {"pan null", [](json& j) { j["keys"]["0"]["pan"] = nullptr; }, true},
        {"assignment without release", [](json& j) { j["keys"]["0"].erase("release"); }, false},
        {"group named letters", [](json& j) { j["groups"]["letters"] = j["groups"]["alphas"]; },
         false},
        {"layout in the wrong letter case", [](json& j) { j["layout"] = "MacANSI"; }, false},
        {"layout label", [](json& j) { j["layout"] = "TKL"; }, false},
        {"switch type label", [&](json& j) { sound(j)["switchParts"]["type"] = "Linear"; }, false},
        {"switch without films", [&](json& j) { sound(j)["recordedAs"].erase("films"); }, false},
        {"schema 2", [](json& j) { j["schema"] = 2; }, true},
        {"schema 1.0", [](json& j) { j["schema"] = 1.0; }, true},
        {"schema 1.5", [](json& j) { j["schema"] = 1.5; }, false},
        {"schema as text", [](json& j) { j["schema"] = "1"; }, false},
        {"variations 1e300", [&](json& j) { sound(j)["variations"] = 1e300; }, false},
        {"a gain as text", [](json& j) { j["keys"]["0"]["gainDb"] = "-1"; }, false},
        {"a boolean as a number", [](json& j) { j["builtIn"] = 0; }, false},
        {"a credit that is a number", [](json& j) { j["credits"] = {1}; }, false},
        {"lower-case layer id",
         [&](json& j) {
             std::string id = layer(j)["id"];
             for (char& c : id) {
                 // The cast to unsigned char is needed because tolower is undefined for negative
                 // values other than EOF, which a plain char may hold.
                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             }
             layer(j)["id"] = id;
         },
         true},
        {"layer id 1234", [&](json& j) { layer(j)["id"] = "1234"; }, false},
        {"an unknown part", [&](json& j) { layer(j)["part"] = "thock"; }, false},
        {"extra keys everywhere",
         [&](json& j) {
             j["comment"] = "x";
             layer(j)["comment"] = "x";
             j["keys"]["0"]["comment"] = "x";
         },
         true},
        {"sounds as an object", [](json& j) { j["sounds"] = json::object(); }, false},
        {"groups as an array", [](json& j) { j["groups"] = json::array(); }, false},
        {"a body mode without decay",
         [&](json& j) {
             // The braces build an array with one object in it, a mode that has a frequency and a
             // gain but no decay.
             sound(j)["press"]["chain"]["bodyModes"] = {{{"frequency", 200}, {"gainDb", -3}}};
         },
         false},
        {"an unknown foam",
         [](json& j) {
             // The first name is valid and the second is a display label, so one bad element is
             // enough to refuse the list.
             j["build"]["foams"] = {"caseFoam", "Case foam"};
         },
         false},
        {"gains of odd length",
         [&](json& j) {
             // Gains are a flat array of alternating band names and values, so the trailing "air"
             // has no value to pair with.
             sound(j)["press"]["chain"]["eq"]["gains"] = {"bass", 1, "air"};
         },
         false},
        {"gains naming no band",
         [&](json& j) {
             sound(j)["press"]["chain"]["eq"]["gains"] = {"treble", 1};
         },
         false},
        {"gains as an object",
         [&](json& j) {
             // These nested braces make an object, bass mapped to 1, which is refused even though
             // it names a real band.
             sound(j)["press"]["chain"]["eq"]["gains"] = {{"bass", 1}};
         },
         false},
        {"an infinite number", [](json& j) { j["feel"]["variation"] = HUGE_VAL; }, false},
        {"not a number",
         [](json& j) { j["stabs"]["rattle"] = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"a gain beyond 32-bit range",
         [&](json& j) {
             // Gains are 32-bit floats, whose largest value is about 3.4e38; 1e39 is a fine double
             // but would become infinite here.
             sound(j)["press"]["chain"]["eq"]["gains"] = {"bass", 1e39};
         },
         false},
    };
    for (const auto& c : cases) {
        // A fresh board for each case keeps one edit from hiding or causing the outcome of the
        // next.
        json j = sample();
        c.change(j);
        bool reads = true;
        try {
            BoardJson::read<Board>(j);
        } catch (const JsonError&) {
            reads = false;
        }
        EXPECT_EQ(reads, c.reads) << c.what;
    }
}

TEST(BoardJsonTest, OptionalKeysReadAbsentAndStayOutWhenWritten) {
    json j = sample();
    j["sounds"][0]["release"] = nullptr;
    // With no sound and no pan, and the rest at zero or inherit, this entry must equal a default
    // assignment.
    j["keys"]["049"] = {{"gainDb", 0}, {"pitch", 0}, {"release", "inherit"}};
    Board b = BoardJson::read<Board>(j);
    EXPECT_FALSE(b.sounds[0].release);
    EXPECT_EQ(b.keys.at("049"), Assignment());
    EXPECT_FALSE(BoardJson::write(b)["sounds"][0].contains("release"));
    EXPECT_EQ(b.resolve(49)->assignment.gainDb, 0);
}

TEST(BoardJsonTest, PartsAndEqualisersReadAsTheyAreGiven) {
    BuildParts twice = BoardJson::read<BuildParts>(json::parse(
        R"({"caseMaterial": "plastic", "plate": "none", "mount": "top", "keycapMaterial": "pbt",
            "keycapProfile": "cherry", "foams": ["tapeMod", "caseFoam", "caseFoam"]})"));
    // The input lists caseFoam twice and out of order; the set keeps one of each, so repeats are
    // accepted and do not count twice.
    EXPECT_EQ(twice.foams, (std::set<Foam>{Foam::caseFoam, Foam::tapeMod}));
    EXPECT_EQ(twice.plate, Plate::none);
    EXPECT_EQ(BoardJson::write(BuildParts())["foams"], json::array());

    using B = Equalizer::Band;
    // No gains at all is a state of its own: it is kept as an empty map and is not equal to the
    // flat equaliser.
    Equalizer empty = BoardJson::read<Equalizer>(json::parse(R"({"gains": []})"));
    EXPECT_TRUE(empty.gains.empty());
    EXPECT_NE(empty, Equalizer::flat());
    // A gain of 30 comes back untouched, so reading does not clamp.
    Equalizer loud = BoardJson::read<Equalizer>(json::parse(R"({"gains": ["bass", 30]})"));
    EXPECT_EQ(loud.gains, (std::map<B, float>{{B::bass, 30}}));
    // When a band is repeated the later value wins: air is -2 first and ends as 4.
    Equalizer later =
        BoardJson::read<Equalizer>(json::parse(R"({"gains": ["air", -2, "bass", 1, "air", 4]})"));
    EXPECT_EQ(later.gains, (std::map<B, float>{{B::bass, 1}, {B::air, 4}}));
    EXPECT_EQ(BoardJson::read<Equalizer>(BoardJson::write(later)), later);
    EXPECT_THROW(BoardJson::read<Equalizer>(json::parse("{}")), JsonError);

    EXPECT_THROW(BoardJson::read<StageSpec>(json::parse(
                     R"({"placement": "desk", "distance": 0.4, "width": 0.6, "room": "Desk",
                         "deskMat": true})")),
                 JsonError);
}

TEST(BoardJsonTest, TextThatIsNotJsonOrOverflowsFails) {
    std::string text = BoardJson::encodeBoard(fallbackBoard());
    std::string overflow = text;
    // The first 0.15 in this board's text is the rattle of its stabilisers. 1e400 is valid JSON
    // grammar but past the range of a double, about 1.8e308, so it must fail rather than read as
    // infinity.
    overflow.replace(overflow.find("0.15"), 4, "1e400");
    EXPECT_THROW(BoardJson::decodeBoard(overflow), JsonError);
    // Half of the text ends inside the document, as a file cut short would.
    EXPECT_THROW(BoardJson::decodeBoard(text.substr(0, text.size() / 2)), JsonError);
    EXPECT_THROW(BoardJson::decodeBoard(""), JsonError);
    EXPECT_THROW(BoardJson::decodeBoard("[]"), JsonError);
    EXPECT_EQ(BoardJson::decodeBoard(text), fallbackBoard());
}

// Fill brings the board to the given count, and is called with the bound and with one more. The
// named pool must then hold the given number of strokes once the board at the bound is rendered.
struct BoundCase {
    const char* what;
    std::int64_t bound;
    std::function<void(Board&, std::int64_t)> fill;
    const char* pool; // a pool that the bound fills
    std::size_t strokes;
};

TEST(BoardJsonTest, ABoardAtEachBoundReadsAndRendersAndOnePastItFailsToRead) {
    testing::SyntheticSamples library;
    library.add("a", testing::keystroke(1));
    const LayerSpec layer(LayerPart::bottomOut, {"a"});
    const BoundCase cases[] = {
        {"sounds", Limits::soundsPerBoard,
         [&](Board& b, std::int64_t n) {
             // Counting starts at 1 because the board already holds s0, so n sounds end with id
             // s(n-1): 64 of them end with s63. Each copy gets an id of its own, since pools are
             // looked up by it.
             for (std::int64_t i = 1; i < n; ++i) {
                 b.sounds.push_back(b.sounds[0]);
                 b.sounds.back().id = "s" + std::to_string(i);
             }
         },
         "s63|key|2", 1},
        {"layers", Limits::layersPerStroke,
         [&](Board& b, std::int64_t n) { b.sounds[0].press.layers.assign(n, layer); }, "s0|key|1",
         1},
        {"body modes", Limits::bodyModesPerChain,
         [](Board& b, std::int64_t n) {
             // The modes lie 50 Hz apart from 200 Hz up, so each one is distinct.
             for (std::int64_t i = 0; i < n; ++i) {
                 b.sounds[0].press.chain.bodyModes.emplace_back(200 + 50 * i, 40, -6);
             }
             b.sounds[0].press.chain.bodyMix = 0.3;
         },
         "s0|key|0", 1},
        {"variations", Limits::variationsPerSound,
         [](Board& b, std::int64_t n) { b.sounds[0].variations = n; }, "s0|key|1", 16},
    };
    for (const BoundCase& c : cases) {
        SoundSpec sound("s0", "Sound", "#8E8E93", StrokeSpec({layer}), std::nullopt, SwitchParts{});
        // One variation keeps the pools at a single stroke; the variations case overrides it and
        // expects 16.
        sound.variations = 1;
        Board at("b", "Board", "", "#8E8E93", BuildParts{}, {sound}, {});
        Board past = at;
        c.fill(at, c.bound);
        c.fill(past, c.bound + 1);

        const Board read = BoardJson::decodeBoard(BoardJson::encodeBoard(at));
        EXPECT_EQ(read, at) << c.what;
        // Rendering what was read, not the board it came from, shows that a board at its bound
        // works after the whole trip.
        EXPECT_EQ(BoardRender::build(read, library, 2)->pool(c.pool).size(), c.strokes) << c.what;
        try {
            BoardJson::decodeBoard(BoardJson::encodeBoard(past));
            // This records the failure without leaving the loop, so the remaining bounds are still
            // tried.
            ADD_FAILURE() << c.what << " past the bound read";
        } catch (const JsonError& e) {
            // The message must contain the bound itself, which tells this refusal from a JsonError
            // raised for some other reason.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(std::to_string(c.bound))) << c.what;
        }
    }
}

TEST(BoardJsonTest, ABoardWithANumberThatIsNotFiniteCannotBeWritten) {
    // The values sit in different kinds of place: a chain's double, an optional pan, a 32-bit
    // gain, an element of a list and a field of the board's own parts. The rich board is needed
    // because it already has a body mode to index.
    const std::function<void(Board&)> breaks[] = {
        [](Board& b) { b.sounds[0].press.chain.drive = std::numeric_limits<double>::quiet_NaN(); },
        [](Board& b) { b.keys["49"].pan = HUGE_VAL; },
        [](Board& b) { b.sounds[0].press.chain.eq.gains[Equalizer::Band::click] = HUGE_VALF; },
        [](Board& b) { b.sounds[0].press.chain.bodyModes[0].decayMs = -HUGE_VAL; },
        [](Board& b) { b.stabs.rattle = std::numeric_limits<double>::infinity(); },
    };
    for (const auto& change : breaks) {
        Board b = richBoard();
        change(b);
        // The JSON library prints a number that is not finite as null, so waiting for the text
        // step would lose the value silently; building the JSON value must throw already.
        EXPECT_THROW(BoardJson::write(b), JsonError);
        EXPECT_THROW(BoardJson::encodeBoard(b), JsonError);
    }
    StageSpec stage;
    // A stage follows the same rule as a board, although it has its own encoder.
    stage.width = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(BoardJson::encodeStage(stage), JsonError);
}

} // namespace
} // namespace tessul
