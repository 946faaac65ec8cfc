#include "core/BoardFile.h"

#include "core/Base64.h"
#include "core/BoardJson.h"
#include "core/Limits.h"

#include <algorithm>

namespace tessul {

namespace {

using json = nlohmann::json;

constexpr const char* tooLong = "its own recordings last longer than two minutes together";

// 1 and above (and not-a-number) become 32767, -1 and below -32767, never -32768.
std::int16_t toPCM(float f) {
    // Not-a-number fails this comparison and so never reaches the cast. Clamping comes before
    // scaling to keep the product within 16 bits; the cast then cuts towards zero, so 0.5 becomes
    // 16383.
    if (f < 1.0f) {
        return static_cast<std::int16_t>(std::max(f, -1.0f) * 32767.0f);
    }
    return 32767;
}

std::string encodeSamples(const std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (float f : samples) {
        // Going through the unsigned type keeps the bit pattern for the split, low byte first: -1
        // becomes -32767, which is 0x8001, stored as 01 80.
        auto v = static_cast<std::uint16_t>(toPCM(f));
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return Base64::encode(bytes);
}

} // namespace

std::string BoardFile::encode(const Board& board, const std::vector<std::string>& embedding,
                              const SampleSource& source) {
    BoardFile file;
    file.board = board;
    std::int64_t frames = 0;
    for (const auto& name : embedding) {
        if (auto buffer = source.samples(name)) {
            // A file that could not be read again is not written.
            frames += std::ssize(*buffer);
            if (frames > Limits::embeddedFramesPerBoard) {
                throw JsonError(tooLong);
            }
            if (file.samples.size() == Limits::embeddedSamplesPerBoard) {
                throw JsonError("it uses more than " +
                                std::to_string(Limits::embeddedSamplesPerBoard) +
                                " of your own recordings");
            }
            file.samples[name] = encodeSamples(*buffer);
        }
    }
    json j = {{"format", file.format},
              {"version", file.version},
              {"board", BoardJson::write(file.board)},
              {"samples", file.samples}};
    return BoardJson::dump(j, 2);
}

BoardFile::Contents BoardFile::decode(std::string_view bytes) {
    json j = BoardJson::parse(bytes);
    if (!j.is_object()) {
        throw JsonError("a board file is not an object");
    }
    const json& format = BoardJson::member(j, "format");
    if (!format.is_string()) {
        throw JsonError("\"format\" is not a string");
    }
    BoardJson::readInteger(j, "version");
    Contents out;
    out.board = BoardJson::read<Board>(BoardJson::member(j, "board"));
    const json& samples = BoardJson::member(j, "samples");
    if (!samples.is_object()) {
        throw JsonError("\"samples\" is not an object");
    }
    if (samples.size() > Limits::embeddedSamplesPerBoard) {
        throw JsonError("\"samples\" holds more than " +
                        std::to_string(Limits::embeddedSamplesPerBoard) + " samples");
    }
    for (const auto& [name, text] : samples.items()) {
        if (!text.is_string()) {
            throw JsonError("a sample is not a string");
        }
        if (name.size() > Limits::textBytes) {
            throw JsonError("a sample name is longer than " + std::to_string(Limits::textBytes) +
                            " bytes");
        }
    }
    if (format.get<std::string>() != formatTag) {
        throw BoardFileError();
    }
    constexpr std::size_t longest = Base64::encodedLength(maxSampleFrames * 2);
    std::int64_t frames = 0;
    for (const auto& [name, text] : samples.items()) {
        const auto& encoded = text.get_ref<const std::string&>();
        // A file is outside input: an entry too long for any keystroke is not decoded.
        if (encoded.size() > longest) {
            continue;
        }
        if (auto pcm = Base64::decode(encoded)) {
            frames += std::ssize(*pcm) / 2;
            if (frames > Limits::embeddedFramesPerBoard) {
                throw JsonError(tooLong);
            }
            out.samples[name] = floats(*pcm);
        }
    }
    return out;
}

std::vector<float> BoardFile::floats(std::span<const std::uint8_t> pcm16) {
    std::vector<float> out(pcm16.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm16[2 * i]) |
                                           static_cast<std::uint16_t>(pcm16[2 * i + 1] << 8));
        // The same divisor as in toPCM(), so 32767 returns as exactly 1; a -32768 from elsewhere
        // comes out just below -1.
        out[i] = static_cast<float>(v) / 32767.0f;
    }
    return out;
}

} // namespace tessul
