// The bounds on what one board may cost: every factory board and everything the
// Studio can make of one keep within them, the costliest board they allow reads
// back from its file, and a board or file one step past any of them is refused.
#include "core/Limits.h"
#include "core/BoardFile.h"
#include "core/BoardJson.h"
#include "core/BuiltInBoards.h"

#include "SyntheticSamples.h"
#include "support/WorstBoard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessul {
namespace {

// Numbers run from 1 without padding: names("deep", "regular", 12) gives "deep/regular-1" to
// "deep/regular-12". A count of 0 gives an empty list.
std::vector<std::string> names(const std::string& pack, const std::string& cls, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(pack + "/" + cls + "-" + std::to_string(i));
    }
    return out;
}

// The factory packs as the build makes them: twelve presses and four of each other
// class, and the spring pack's many presses of a whole keyboard.
std::vector<BuiltInBoards::PackDescription> factoryPacks() {
    std::vector<BuiltInBoards::PackDescription> out;
    for (const std::string& id : BuiltInBoards::order()) {
        // Spring comes to 74 + 1 + 1 + 1 + 7 = 84 presses, where any other pack has 12 + 4 * 4 =
        // 28.
        const bool spring = id == "spring";
        BuiltInBoards::PackDescription p{id, "Credit of " + id, {}};
        p.files[KeyClass::regular] = names(id, "regular", spring ? 74 : 12);
        p.files[KeyClass::space] = names(id, "space", spring ? 1 : 4);
        p.files[KeyClass::enter] = names(id, "enter", spring ? 1 : 4);
        p.files[KeyClass::backspace] = names(id, "backspace", spring ? 1 : 4);
        p.files[KeyClass::modifier] = names(id, "modifier", spring ? 7 : 4);
        out.push_back(std::move(p));
    }
    return out;
}

// What the Studio's controls make of a board at their far ends: every sound at 16
// variations with a release, 16 layers each of a whole keyboard's presses, four body
// modes, and the longest name its field takes.
Board atStudioMaxima(Board board, const std::vector<std::string>& wholeKeyboard) {
    board.name = test::longest(board.name);
    for (SoundSpec& sound : board.sounds) {
        sound.variations = 16;
        // assign() drops the layers the board came with, so each sound costs the same whatever it
        // started from. With 74 names a layer, one press lists 16 * 74 = 1184 samples.
        sound.press.layers.assign(16, LayerSpec(LayerPart::bottomOut, wholeKeyboard));
        sound.press.chain.bodyModes.assign(4, DSP::Mode(900, 300, -4));
        // Must come after the press is filled: the release is a copy, and it doubles the sample
        // names of the sound.
        sound.release = sound.press;
    }
    return board;
}

TEST(LimitsTest, EveryFactoryBoardAndWhatTheStudioMakesOfItKeepWithinTheBounds) {
    const auto packs = factoryPacks();
    const std::vector<Board> boards = BuiltInBoards::make(packs);
    ASSERT_EQ(boards.size(), BuiltInBoards::order().size());
    // Taken from the last pack of the factory order, so it holds 74 names only if that pack is
    // spring; any other would give 12 and a far cheaper Studio board.
    const std::vector<std::string>& widest = packs.back().files.at(KeyClass::regular);
    for (const Board& board : boards) {
        EXPECT_TRUE(Limits::fits(board)) << board.id;
        const Board studio = atStudioMaxima(board, widest);
        EXPECT_TRUE(Limits::fits(studio)) << board.id;
        // decodeBoard throws JsonError on a board past its bounds, so this also shows that the
        // reader accepts what fits() accepts, with no field lost on the way.
        EXPECT_EQ(BoardJson::decodeBoard(BoardJson::encodeBoard(studio)), studio) << board.id;
    }
}

TEST(LimitsTest, TheCostliestBoardAFileMayHoldReadsBackWithItsSamples) {
    const std::vector<std::string> embedded = test::worstEmbeddedNames();
    const Board worst = test::worstBoard({"a", "b"}, embedded);
    ASSERT_TRUE(Limits::fits(worst));
    // Short of the bound by less than the cheapest sound: three strokes.
    EXPECT_GT(BoardRender::strokes(worst) + 3, Limits::strokesPerBoard);
    // The stroke count and the length of the text are separate bounds: a board may keep within one
    // and break the other.
    EXPECT_LE(BoardJson::encodeBoard(worst).size(), Limits::boardBytes);

    testing::SyntheticSamples source;
    std::int64_t frames = 0;
    for (const std::string& name : embedded) {
        // Each sample has the greatest length one may have, so the fewest names reach the audio
        // bound.
        std::vector<float> longest(BoardFile::maxSampleFrames, 0.25f);
        // Counted before the move below, which hands the buffer over to the source.
        frames += std::ssize(longest);
        source.add(name, std::move(longest));
    }
    // Equality, not "at most": the file has to sit exactly on the audio bound, or the size check
    // below would not cover the largest file.
    ASSERT_EQ(frames, Limits::embeddedFramesPerBoard);
    const std::string file = BoardFile::encode(worst, embedded, source);
    EXPECT_LE(file.size(), Limits::boardFileBytes);
    const BoardFile::Contents read = BoardFile::decode(file);
    EXPECT_EQ(read.board, worst);
    EXPECT_EQ(read.samples.size(), embedded.size());
}

// One way to break a bound: `change` alters a board that fits, and `what` names the case when an
// expectation fails. The type is std::function because some of the lambdas capture and others do
// not.
struct PastBound {
    const char* what;
    std::function<void(Board&)> change;
};

TEST(LimitsTest, ABoardOnePastAnyBoundIsRefusedAndItsFileFailsToRead) {
    // One byte past the bound, as 'x' takes a single byte. The lambdas below hold this string by
    // reference, so it has to outlive the loop that calls them.
    const std::string tooLong(Limits::textBytes + 1, 'x');
    const PastBound cases[] = {
        {"name", [&](Board& b) { b.name = tooLong; }},
        {"detail", [&](Board& b) { b.detail = tooLong; }},
        {"board id", [&](Board& b) { b.id = tooLong; }},
        {"sound name", [&](Board& b) { b.sounds[0].name = tooLong; }},
        {"sound id", [&](Board& b) { b.sounds[0].id = tooLong; }},
        {"sample name", [&](Board& b) { b.sounds[0].press.layers[0].samples[0] = tooLong; }},
        {"credit", [&](Board& b) { b.credits.push_back(tooLong); }},
        {"key of the key map", [&](Board& b) { b.keys[tooLong] = Assignment{}; }},
        {"assigned sound", [&](Board& b) { b.keys["0"].sound = tooLong; }},
        {"keys",
         [](Board& b) {
             // The <= makes one key more than allowed. Each number is a new map key, so no entry
             // replaces another.
             for (std::size_t k = 0; k <= Limits::keysPerBoard; ++k) {
                 b.keys[std::to_string(k)] = Assignment{};
             }
         }},
        {"credits", [](Board& b) { b.credits.assign(Limits::creditsPerBoard + 1, "c"); }},
        {"layer samples",
         [](Board& b) {
             // The same name again and again: the bound counts entries, not distinct names.
             b.sounds[0].press.layers[0].samples.assign(Limits::layerSamplesPerBoard + 1, "a");
         }},
        {"strokes",
         [](Board& b) {
             // 56 strokes a sound, so nine of them are 504.
             b.sounds[0].variations = 16;
             b.sounds[0].release = b.sounds[0].press;
             // Eight more copies of the finished sound. Variations and release have to be set
             // first, or the copies would be cheap ones and the total would fall short of 504.
             b.sounds.resize(9, b.sounds[0]);
             for (std::size_t s = 0; s < b.sounds.size(); ++s) {
                 // Ids "s0" to "s8" keep the sounds distinct, so that a repeated id plays no part
                 // in the refusal.
                 b.sounds[s].id = "s" + std::to_string(s);
             }
         }},
    };
    SoundSpec sound("s0", "Sound", "#8E8E93", StrokeSpec({LayerSpec(LayerPart::bottomOut, {"a"})}),
                    std::nullopt, SwitchParts{});
    const Board plain("b", "Board", "", "#8E8E93", BuildParts{}, {sound}, {});
    // The starting point has to fit, or the refusals below would prove nothing about the one
    // change made.
    ASSERT_TRUE(Limits::fits(plain));
    for (const PastBound& c : cases) {
        // A fresh copy for each case, so that changes do not add up and each bound is tested
        // alone.
        Board past = plain;
        c.change(past);
        EXPECT_FALSE(Limits::fits(past)) << c.what;
        // Both calls stand inside the expectation, so a JsonError from either writing or reading
        // meets it.
        EXPECT_THROW(BoardJson::decodeBoard(BoardJson::encodeBoard(past)), JsonError) << c.what;
        const testing::SyntheticSamples none;
        EXPECT_THROW(BoardFile::decode(BoardFile::encode(past, {}, none)), JsonError) << c.what;
    }
}

TEST(LimitsTest, AFileOfMoreAudioOrTextThanABoardMayCarryIsRefused) {
    SoundSpec sound("s0", "Sound", "#8E8E93", StrokeSpec({LayerSpec(LayerPart::bottomOut, {"a"})}),
                    std::nullopt, SwitchParts{});
    const Board board("b", "Board", "", "#8E8E93", BuildParts{}, {sound}, {});
    testing::SyntheticSamples source;
    std::vector<std::string> embedded;
    const std::size_t longest = BoardFile::maxSampleFrames;
    // The <= adds one sample past the bound, which is a whole number of longest samples. Were it
    // four of them, the loop would run for 0 to 4 and make "user/0" to "user/4".
    for (std::int64_t frames = 0; frames <= Limits::embeddedFramesPerBoard;
         frames += static_cast<std::int64_t>(longest)) {
        embedded.push_back("user/" + std::to_string(embedded.size()));
        source.add(embedded.back(), std::vector<float>(longest, 0.25f));
    }
    // One sample more than the bound allows: refused on writing and on reading.
    EXPECT_THROW(BoardFile::encode(board, embedded, source), JsonError);
    // Leaves out only the last name, which brings the file down to exactly the bound. The source
    // still holds that sample, but only listed names are embedded.
    const std::string atBound = BoardFile::encode(
        board, std::vector<std::string>(embedded.begin(), embedded.end() - 1), source);
    EXPECT_EQ(BoardFile::decode(atBound).samples.size(), embedded.size() - 1);
    nlohmann::json past = BoardJson::parse(atBound);
    // encode() refuses to write such a file, so the text of an accepted one is edited instead: a
    // copy of a longest sample under a new name goes past the bound.
    past["samples"]["user/extra"] = past["samples"]["user/0"];
    EXPECT_THROW(BoardFile::decode(past.dump()), JsonError);

    const std::string plain = BoardJson::encodeBoard(board);
    // Spaces after the value are legal JSON, so only the length changes, to boardBytes + 1. The
    // subtraction is unsigned and relies on the plain board being shorter than the bound.
    const std::string padded = plain + std::string(Limits::boardBytes - plain.size() + 1, ' ');
    EXPECT_THROW(BoardJson::decodeBoard(padded), JsonError) << "longer than a board may be";
    // One space fewer is exactly the bound and must read, which shows that the length alone caused
    // the refusal above.
    EXPECT_NO_THROW(BoardJson::decodeBoard(padded.substr(0, Limits::boardBytes)));
    std::string values = R"({"format":"tessul-board","junk":[)";
    for (std::size_t i = 0; i < Limits::jsonValues; ++i) {
        values += "0,";
    }
    // The last zero follows the loop's trailing comma, so the text stays well-formed and the list
    // holds jsonValues + 1 numbers.
    values += "0]}";
    EXPECT_THROW(BoardFile::decode(values), JsonError) << "more values than any board holds";
}

} // namespace
} // namespace tessul
