/*
 * Makes, reads and writes 128-bit identifiers as 16 bytes, first byte first in the text. Reading
 * is strict about length and dash positions, and whatever text writes, parse reads back to the
 * same bytes.
 */
#include "core/UUID.h"

#include <random>

namespace tessul {

namespace {

constexpr bool isDash(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

UUID UUID::random() {
    // One generator per thread, seeded from the system's entropy source.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    UUID out;
    // Two 64-bit draws fill the 16 bytes, low byte first by shifting, whatever the machine's byte
    // order.
    for (std::size_t i = 0; i < 16; i += 8) {
        std::uint64_t word = engine();
        for (std::size_t j = 0; j < 8; ++j) {
            out.bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
    }
    // The high half of byte 6 becomes the version, 4, and the top two bits of byte 8 become binary
    // 10, the variant: 0xAB turns into 0x4B, 0xFF into 0xBF.
    out.bytes[6] = static_cast<std::uint8_t>((out.bytes[6] & 0x0F) | 0x40);
    out.bytes[8] = static_cast<std::uint8_t>((out.bytes[8] & 0x3F) | 0x80);
    return out;
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    UUID out;
    // Counts hex digits only, not dashes. The length and dash checks leave 32 of them, so the byte
    // index stays within 0 to 15.
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDash(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        int v = hexValue(text[i]);
        if (v < 0) {
            return std::nullopt;
        }
        auto& byte = out.bytes[nibble / 2];
        // The first digit of a pair overwrites the byte, the second is merged in: "A7" gives 0xA0,
        // then 0xA7.
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? v << 4 : byte | v);
        ++nibble;
    }
    return out;
}

std::string UUID::text() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace tessul
