// Case names, labels and case lists for the core's enumerations. Each enumeration
// specialises EnumTraits with its cases in declaration order; the free functions
// below then give every enum the same small vocabulary.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tessul {

template <typename E> struct EnumCase {
    E value;
    std::string_view name;  // the stored text (case name), exact and case-sensitive
    std::string_view label; // the text shown to users; empty for enums without labels
};

// Specialise with:  static constexpr std::array<EnumCase<E>, N> cases = {{...}};
// and, for enums the user picks from, static constexpr bool hasLabels = true;
template <typename E> struct EnumTraits;

template <typename E> constexpr auto allCases() {
    std::array<E, EnumTraits<E>::cases.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = EnumTraits<E>::cases[i].value;
    }
    return out;
}

template <typename E> constexpr std::string_view caseName(E e) {
    for (const auto& c : EnumTraits<E>::cases) {
        if (c.value == e) {
            return c.name;
        }
    }
    return {};
}

template <typename E> constexpr std::string_view label(E e) {
    static_assert(EnumTraits<E>::hasLabels, "this enumeration has no labels");
    for (const auto& c : EnumTraits<E>::cases) {
        if (c.value == e) {
            return c.label;
        }
    }
    return {};
}

// The case whose name is exactly `text`, or none.
template <typename E> constexpr std::optional<E> parse(std::string_view text) {
    for (const auto& c : EnumTraits<E>::cases) {
        if (c.name == text) {
            return c.value;
        }
    }
    return std::nullopt;
}

} // namespace tessul
