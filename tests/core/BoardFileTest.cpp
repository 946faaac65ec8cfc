/*
 * Checks the board file, a JSON document that carries a board together with the samples it uses as
 * base64 text of 16-bit PCM. Encoding takes a board, a list of sample names and a source that
 * resolves them; decoding gives back the board and a map of float buffers. The tests go both ways,
 * then edit a valid document and decode it again to separate faults that refuse the whole file
 * from faults that cost one sample. The base64 codec is also tested by itself, because its
 * strictness decides which sample entries survive.
 */
#include "core/BoardFile.h"
#include "core/Base64.h"
#include "core/BoardJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace tessul {
namespace {

using json = nlohmann::json;

// An in-memory source: a name it does not hold gives null, which stands for a missing sample,
// while an empty buffer is a sample that exists.
class MapSource : public SampleSource {
public:
    std::map<std::string, std::vector<float>> buffers;
    std::shared_ptr<const std::vector<float>> samples(const std::string& name) const override {
        auto it = buffers.find(name);
        if (it == buffers.end()) {
            return nullptr;
        }
        // The caller gets its own copy, so later changes to the map do not reach buffers already
        // handed out.
        return std::make_shared<const std::vector<float>>(it->second);
    }
};

Board smallBoard() {
    Board b("mine-1", "Mine", "", "#8E8E93", BuildParts(),
            {SoundSpec("s", "S", "#000000",
                       StrokeSpec({LayerSpec(LayerPart::bottomOut, {"user/0a1b2c3d"})}),
                       std::nullopt, SwitchParts())},
            {});
    return b;
}

// Reads frame i, low byte first: FF 7F gives 0x7FFF, 32767, and 01 80 gives 0x8001, which the cast
// turns into -32767. The text must be valid base64 and hold frame i, as neither is checked here.
std::int16_t pcmAt(const std::string& base64, std::size_t i) {
    auto bytes = *Base64::decode(base64);
    return static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

TEST(BoardFileTest, SamplesAreWrittenAsClippedSixteenBitAndReadBack) {
    MapSource source;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    source.buffers["user/0a1b2c3d"] = {0.25f, 1.5f, -3.0f, -1.0f, 1.0f, 0.5f, -0.5f, 0.0f, nan};
    source.buffers["user/empty"] = {};
    const Board board = smallBoard();
    // Four names yield two entries: the repeated name is written once, the missing one is left
    // out, and the empty one stays as empty text.
    std::string bytes = BoardFile::encode(
        board, {"user/0a1b2c3d", "user/missing", "user/empty", "user/0a1b2c3d"}, source);
    json j = json::parse(bytes);
    EXPECT_EQ(j["format"], "tessul-board");
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["samples"].size(), 2u);
    EXPECT_EQ(j["samples"]["user/empty"], "");
    const std::string& text = j["samples"]["user/0a1b2c3d"].get_ref<const std::string&>();
    // Values are clipped to -1..1, scaled by 32767 and cut towards zero: 0.25 gives 8191.75,
    // stored as 8191, and -0.5 gives -16383. Clipping keeps -32768 out of the output, and NaN
    // comes out as full scale.
    const std::int16_t expected[] = {8191, 32767, -32767, -32767, 32767, 16383, -16383, 0, 32767};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(pcmAt(text, i), expected[i]) << i;
    }

    BoardFile::Contents back = BoardFile::decode(bytes);
    EXPECT_EQ(back.board, board);
    ASSERT_EQ(back.samples.size(), 2u);
    EXPECT_TRUE(back.samples.at("user/empty").empty());
    const auto& values = back.samples.at("user/0a1b2c3d");
    ASSERT_EQ(values.size(), std::size(expected));
    EXPECT_FLOAT_EQ(values[0], 8191.0f / 32767.0f);
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_EQ(values[2], -1.0f);
    // Cutting towards zero means a round trip cannot make a sample louder. The loop stops before
    // index 8, the NaN, since a comparison with NaN is false.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_LE(std::fabs(values[i]), std::fabs(source.buffers["user/0a1b2c3d"][i])) << i;
    }
}

TEST(BoardFileTest, TheDocumentIsPrettyPrintedWithSortedKeys) {
    MapSource source;
    source.buffers["b"] = {0.1f};
    source.buffers["a"] = {0.2f};
    std::string bytes = BoardFile::encode(smallBoard(), {"b", "a"}, source);
    // The line break and two-space indent tie the match to a top-level key, so the same word
    // deeper in the board is not found.
    auto at = [&](const char* key) { return bytes.find(std::string("\n  \"") + key + "\""); };
    EXPECT_LT(at("board"), at("format"));
    EXPECT_LT(at("format"), at("samples"));
    EXPECT_LT(at("samples"), at("version"));
    // A missing last key would give npos, the largest value, and pass the comparison above, so its
    // presence is checked separately.
    EXPECT_NE(at("version"), std::string::npos);
    EXPECT_LT(bytes.find("\"a\":"), bytes.find("\"b\":"));

    Board board = smallBoard();
    BoardFile::Contents back = BoardFile::decode(BoardFile::encode(board, {}, source));
    EXPECT_EQ(back.board, board);
    EXPECT_TRUE(back.samples.empty());
}

TEST(BoardFileTest, PCMReadsLittleEndianAndIgnoresAnOddByte) {
    // The first two bytes make 0x0001, so the value is 1/32767; the third has no partner and is
    // dropped.
    const std::uint8_t bytes[] = {0x01, 0x00, 0xFF};
    EXPECT_EQ(BoardFile::floats(bytes), std::vector<float>{1.0f / 32767.0f});
    // Reading does not clip: 0x8000 is -32768 and lands just below -1, while 0x7FFF is exactly 1.
    const std::uint8_t extremes[] = {0x00, 0x80, 0xFF, 0x7F};
    auto v = BoardFile::floats(extremes);
    EXPECT_FLOAT_EQ(v[0], -32768.0f / 32767.0f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_TRUE(BoardFile::floats({}).empty());
}

class BoardFileDecodeTest : public ::testing::Test {
protected:
    json file() {
        MapSource source;
        source.buffers["user/a"] = {0.5f, -0.5f};
        source.buffers["user/b"] = {0.25f};
        return json::parse(BoardFile::encode(smallBoard(), {"user/a", "user/b"}, source));
    }
    // Goes back through text, so an edited document takes the same path as a file's bytes.
    static BoardFile::Contents decode(const json& j) { return BoardFile::decode(j.dump()); }
};

TEST_F(BoardFileDecodeTest, TheFormatTagIsTestedAndTheVersionOnlyRequired) {
    json j = file();
    // A wrong tag has its own error type, apart from the JsonError of a malformed document, and
    // its letter case counts.
    j["format"] = "Tessul-Board";
    EXPECT_THROW(decode(j), BoardFileError);
    j = file();
    j["version"] = 7;
    EXPECT_EQ(decode(j).samples.size(), 2u);
    j.erase("version");
    EXPECT_THROW(decode(j), JsonError);
    j = file();
    // The version may be any of the whole numbers tried here, even written as 7.0, but a fraction,
    // a text or a number too large for an integer is refused.
    for (const json& version : {json(1.5), json("1"), json(1e300)}) {
        j["version"] = version;
        EXPECT_THROW(decode(j), JsonError) << version;
    }
    j["version"] = 7.0;
    EXPECT_NO_THROW(decode(j));
    for (const char* key : {"format", "board", "samples"}) {
        j = file();
        j.erase(key);
        EXPECT_THROW(decode(j), JsonError) << key;
    }
    j = file();
    j["board"].erase("credits");
    EXPECT_THROW(decode(j), JsonError);
    j = file();
    // A sample of the wrong JSON type fails the whole file, whereas text that does not decode
    // costs just that sample.
    j["samples"]["user/a"] = 5;
    EXPECT_THROW(decode(j), JsonError);
    j = file();
    j["extra"] = true;
    EXPECT_EQ(decode(j).samples.size(), 2u);
    EXPECT_THROW(BoardFile::decode("not json"), JsonError);
    EXPECT_THROW(BoardFile::decode("[1]"), JsonError);
}

TEST_F(BoardFileDecodeTest, BadSampleEntriesAreDroppedAndTheRestRead) {
    // The last entry is one 16-bit frame, two bytes, over the limit; the others break the base64
    // form.
    const std::pair<const char*, std::string> bad[] = {
        {"a space", "AAAA AAA"},
        {"an exclamation mark", "AAA!"},
        {"a line break", "AAAA\nAAAA"},
        {"missing padding", "AAA"},
        {"padding inside", "AA==AAAA"},
        {"longer than ten seconds",
         Base64::encode(std::vector<std::uint8_t>(BoardFile::maxSampleFrames * 2 + 2))},
    };
    for (const auto& [what, text] : bad) {
        json j = file();
        j["samples"]["user/a"] = text;
        auto contents = decode(j);
        EXPECT_FALSE(contents.samples.contains("user/a")) << what;
        EXPECT_EQ(contents.samples.at("user/b").size(), 1u) << what;
    }
    json j = file();
    // Exactly at the limit the sample is kept, which fixes the bound as inclusive.
    j["samples"]["user/a"] =
        Base64::encode(std::vector<std::uint8_t>(BoardFile::maxSampleFrames * 2));
    EXPECT_EQ(decode(j).samples.at("user/a").size(), BoardFile::maxSampleFrames);
}

TEST(Base64Test, EncodesAndDecodesTheStandardAlphabet) {
    // The last case reaches the two symbols outside letters and digits: FB FF splits into 62, 63
    // and 60, written as +, / and 8.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [plain, encoded] : cases) {
        std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base64::encode(bytes), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytes) << encoded;
    }
    // Length must be a multiple of four and padding may stand only at the very end, so two joined
    // encodings fail. The URL-safe symbols - and _ are refused too.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v=", "Zm-v", "Zm_v", "=Zm9", "Zg==Zg=="}) {
        EXPECT_FALSE(Base64::decode(bad)) << bad;
    }
}

TEST(BoardFileTest, ABoardWithANumberThatIsNotFiniteIsNotWritten) {
    Board b = smallBoard();
    // JSON has no form for infinity, so encoding throws instead of producing a file that could not
    // be read back.
    b.feel.variation = std::numeric_limits<double>::infinity();
    EXPECT_THROW(BoardFile::encode(b, {}, MapSource()), JsonError);
}

} // namespace
} // namespace tessul
