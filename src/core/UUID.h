// A 128-bit identifier for list identity (layer ids). New ones are random version-4
// UUIDs; the text form is upper case, and reading accepts either letter case.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessul {

struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh random version-4 UUID.
    static UUID random();
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in hexadecimal digits of either case.
    static std::optional<UUID> parse(std::string_view text);
    // The 36-character form in upper case.
    std::string text() const;

    bool operator==(const UUID&) const = default;
    auto operator<=>(const UUID&) const = default;
};

} // namespace tessul
