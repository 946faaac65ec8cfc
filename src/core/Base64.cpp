/*
 * Turns bytes into Base64 text and back, three bytes to four characters at a time, through a
 * 24-bit number that both directions cut into pieces. One alphabet string serves for encoding, and
 * the table for decoding is built from it at compile time, so the two cannot disagree.
 */
#include "core/Base64.h"

#include <array>

namespace tessul::Base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The reverse of kAlphabet: the digit's value for a character in it, -1 for any other. '=' also
// maps to -1, so padding in a wrong place fails the lookup in decode().
constexpr std::array<std::int8_t, 256> kValues = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 64; ++i) {
        v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return v;
}();

} // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(encodedLength(bytes.size()));
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One byte left over gives two digits and "==", two give three digits and "=". The single byte
    // 0x4D becomes "TQ==": its top six bits are 19 (T), its last two followed by four zero bits
    // are 16 (Q).
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) {
            n |= std::uint32_t{bytes[i + 1]} << 8;
        }
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding only at the very end: "xx==" or "xxx=".
        std::size_t pad = 0;
        if (last && text[i + 3] == '=') {
            pad = text[i + 2] == '=' ? 2 : 1;
        }
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            std::int8_t v = 0;
            if (j < 4 - pad) {
                v = kValues[static_cast<unsigned char>(text[i + j])];
                if (v < 0) {
                    return std::nullopt;
                }
            }
            // Padded places shift in zeros, so the bytes sit at the same bits whatever the
            // padding: "TQ==" gives 0x4D0000, of which only the top byte is kept.
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) {
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        }
        if (pad < 1) {
            out.push_back(static_cast<std::uint8_t>(n));
        }
    }
    return out;
}

} // namespace tessul::Base64
