/*
 * Builds and reads the band map of the tone control and holds the fixed data around it: slider
 * texts, filter frequencies and presets. Both constructors end in the one taking a map, so a newly
 * built value has each band within range. Reads still allow for a missing band, because gains is
 * public and can be replaced whole.
 */
#include "core/Equalizer.h"
#include "core/EQPreset.h"

namespace tessul {

Equalizer::Equalizer() : Equalizer(std::map<Band, float>{}) {}

Equalizer::Equalizer(const std::map<Band, float>& given) {
    for (Band band : allCases<Band>()) {
        auto it = given.find(band);
        // A band missing from the given map becomes 0 dB; 15 dB is stored as 12.
        gains[band] = clamp(it == given.end() ? 0.0f : it->second);
    }
}

const Equalizer& Equalizer::flat() {
    static const Equalizer value;
    return value;
}

float Equalizer::operator[](Band band) const {
    // Uses find() because the map's own operator[] would insert a missing band and cannot be
    // called on a const map.
    auto it = gains.find(band);
    return it == gains.end() ? 0.0f : it->second;
}

void Equalizer::set(Band band, float db) {
    gains[band] = clamp(db);
}

std::string_view hint(Equalizer::Band band) {
    switch (band) {
    case Equalizer::Band::bass:
        return "Low end under every key (100 Hz)";
    case Equalizer::Band::body:
        return "Wood-and-plastic warmth of the case (250 Hz)";
    case Equalizer::Band::clack:
        return "The keycap hitting the plate (1.2 kHz)";
    case Equalizer::Band::click:
        return "The sharp switch click (3.5 kHz)";
    case Equalizer::Band::air:
        return "Sparkle and hiss on top (9 kHz)";
    }
    return {};
}

// hint() repeats these figures as text, so a change here needs one there too.
double centreFrequency(Equalizer::Band band) {
    switch (band) {
    case Equalizer::Band::bass:
        return 100;
    case Equalizer::Band::body:
        return 250;
    case Equalizer::Band::clack:
        return 1200;
    case Equalizer::Band::click:
        return 3500;
    case Equalizer::Band::air:
        return 9000;
    }
    return 0;
}

const std::vector<EQPreset>& EQPreset::all() {
    using B = Equalizer::Band;
    // Takes the gains in band order, bass to air, and clamps them through the constructor, so
    // Muffled's -12 is already the lowest possible.
    auto eq = [](float bass, float body, float clack, float click, float air) {
        return Equalizer(std::map<B, float>{
            {B::bass, bass}, {B::body, body}, {B::clack, clack}, {B::click, click}, {B::air, air}});
    };
    static const std::vector<EQPreset> presets = {
        {"natural", "Natural", "The recording as it is", Equalizer::flat()},
        {"warm", "Warm", "More bass and body, softer top", eq(5, 2, 0, -2, -3)},
        {"thocky", "Thocky", "Deep and rounded, like a heavy custom board", eq(7, 3, -2, -5, -6)},
        {"creamy", "Creamy", "Smooth and muted, nothing sharp", eq(3, 4, 1, -6, -8)},
        {"crisp", "Crisp", "Clean and detailed", eq(1, -1, 0, 3, 4)},
        {"clacky", "Clacky", "Loud plastic clack up front", eq(2, -2, 5, 2, 0)},
        {"snappy", "Snappy", "Thin and fast, all click", eq(-3, -3, 2, 5, 3)},
        {"muffled", "Muffled", "Like typing in the next room", eq(2, 3, -4, -9, -12)},
    };
    return presets;
}

} // namespace tessul
