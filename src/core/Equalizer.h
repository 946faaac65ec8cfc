// The five-band tone control of a processing chain: one gain in dB per band. Gains
// set through the constructor or set() are clamped to the range at that moment, so
// the order of additions matters at the limits; gains written as a whole map (as
// when a board is read) are kept as they are.
#pragma once

#include "core/EnumTraits.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace tessul {

struct Equalizer {
    enum class Band { bass, body, clack, click, air };

    struct Range {
        float lower;
        float upper;
    };
    static constexpr Range range{-12.0f, 12.0f};

    // A band that is absent counts as 0 dB.
    std::map<Band, float> gains;

    // Flat: all five bands present at 0 dB.
    Equalizer();
    // All five bands: the given gain or 0, each clamped to the range.
    explicit Equalizer(const std::map<Band, float>& given);

    static const Equalizer& flat();

    static float clamp(float db) { return std::min(range.upper, std::max(range.lower, db)); }

    // The band's gain, 0 when absent.
    float operator[](Band band) const;
    // Stores the gain clamped to the range, adding the band when absent.
    void set(Band band, float db);

    bool operator==(const Equalizer&) const = default;
};

template <> struct EnumTraits<Equalizer::Band> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<Equalizer::Band>, 5> cases = {{
        {Equalizer::Band::bass, "bass", "Bass"},
        {Equalizer::Band::body, "body", "Body"},
        {Equalizer::Band::clack, "clack", "Clack"},
        {Equalizer::Band::click, "click", "Click"},
        {Equalizer::Band::air, "air", "Air"},
    }};
};

// The help text of a band's slider.
std::string_view hint(Equalizer::Band band);
// The frequency at which the tone stage places the band's filter, Hz.
double centreFrequency(Equalizer::Band band);

} // namespace tessul
