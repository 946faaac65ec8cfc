// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Decoding is
// strict: any character outside the alphabet, white space included, or a length
// that is not a multiple of four makes the text invalid.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessul::Base64 {

std::string encode(std::span<const std::uint8_t> bytes);

std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

// The length of the text that encodes this many bytes.
constexpr std::size_t encodedLength(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

} // namespace tessul::Base64
