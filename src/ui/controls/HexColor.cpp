#include "ui/controls/HexColor.h"

#include <cstdint>
#include <optional>

namespace tessul {

namespace {

int hexDigit(char c) {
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

// An unsigned 64-bit number in base 16 with at most one sign: a plus, or a minus
// before zero. Anything else, no digit at all, or more than 64 bits gives none.
std::optional<std::uint64_t> parseHex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0 || value > (UINT64_MAX >> 4)) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

QColor colorFromHex(std::string_view hex) {
    while (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    while (!hex.empty() && hex.back() == '#') {
        hex.remove_suffix(1);
    }
    const std::uint64_t value = parseHex(hex).value_or(fallbackColorRGB);
    auto channel = [value](int shift) {
        return static_cast<float>((value >> shift) & 0xFF) / 255.0f;
    };
    return QColor::fromRgbF(channel(16), channel(8), channel(0), 1.0f);
}

QColor colorFromHex(const QString& hex) {
    const QByteArray utf8 = hex.toUtf8();
    return colorFromHex(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace tessul
