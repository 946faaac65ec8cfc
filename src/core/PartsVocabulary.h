// The physical parts of a keyboard: the eleven part choices and the three records
// made from them, a sound's switch, a board's build and its stabilisers. Part
// effects turn each choice into a change of the sound.
#pragma once

#include "core/EnumTraits.h"

#include <set>

namespace tessul {

// A new type needs an entry in its EnumTraits and a row in the part tables. Topre is also tested
// apart from its row, where the lube decides on the spring layer.
enum class SwitchType { linear, tactile, clicky, topre, silent };
enum class Housing { nylon, polycarbonate, pom, uhmwpe };
// Here none means a dry switch, which has an effect of its own, and not a neutral setting.
enum class Lube { none, light, thick };
// `long_`: the stored text is "long".
enum class Spring { standard, long_ };
enum class CaseMaterial { plastic, aluminium, wood, acrylic };
// Names such as polycarbonate, pom and aluminium recur in other enums with different effects; the
// scoped types keep the tables apart.
enum class Plate { polycarbonate, fr4, pom, aluminium, brass, carbon, none };
enum class Mount { gasket, top, tray, leafSpring };
// The enumerator order is also the order in which a build's std::set walks its foams and adds up
// their effects.
enum class Foam { caseFoam, peFoam, tapeMod, plateFoam, switchPads };
enum class KeycapMaterial { pbt, abs };
enum class KeycapProfile { cherry, oem, sa, xda, lowProfile };
// Each step sets a fixed offset for the rattle level: -12, -20 and -30 dB from stock to tuned.
enum class StabTuning { stock, lubed, tuned };

// Each case pairs an enumerator with its stored text and its display label. The label can be
// reworded freely, but changing the stored text changes what saved data must contain. The array
// length is written by hand and has to grow with the enum.
template <> struct EnumTraits<SwitchType> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<SwitchType>, 5> cases = {{
        {SwitchType::linear, "linear", "Linear"},
        {SwitchType::tactile, "tactile", "Tactile"},
        {SwitchType::clicky, "clicky", "Clicky"},
        {SwitchType::topre, "topre", "Topre"},
        {SwitchType::silent, "silent", "Silent"},
    }};
};

template <> struct EnumTraits<Housing> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<Housing>, 4> cases = {{
        {Housing::nylon, "nylon", "Nylon"},
        {Housing::polycarbonate, "polycarbonate", "Polycarbonate"},
        {Housing::pom, "pom", "POM"},
        {Housing::uhmwpe, "uhmwpe", "UHMWPE"},
    }};
};

template <> struct EnumTraits<Lube> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<Lube>, 3> cases = {{
        {Lube::none, "none", "None"},
        {Lube::light, "light", "Light"},
        {Lube::thick, "thick", "Thick"},
    }};
};

template <> struct EnumTraits<Spring> {
    static constexpr bool hasLabels = true;
    // The stored text and the enumerator differ for long_, because long is a C++ keyword.
    static constexpr std::array<EnumCase<Spring>, 2> cases = {{
        {Spring::standard, "standard", "Standard"},
        {Spring::long_, "long", "Long"},
    }};
};

template <> struct EnumTraits<CaseMaterial> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<CaseMaterial>, 4> cases = {{
        {CaseMaterial::plastic, "plastic", "Plastic"},
        {CaseMaterial::aluminium, "aluminium", "Aluminium"},
        {CaseMaterial::wood, "wood", "Wood"},
        {CaseMaterial::acrylic, "acrylic", "Acrylic"},
    }};
};

template <> struct EnumTraits<Plate> {
    static constexpr bool hasLabels = true;
    // Carbon and none have labels that say more than their stored text, so neither string can be
    // derived from the other.
    static constexpr std::array<EnumCase<Plate>, 7> cases = {{
        {Plate::polycarbonate, "polycarbonate", "Polycarbonate"},
        {Plate::fr4, "fr4", "FR4"},
        {Plate::pom, "pom", "POM"},
        {Plate::aluminium, "aluminium", "Aluminium"},
        {Plate::brass, "brass", "Brass"},
        {Plate::carbon, "carbon", "Carbon fibre"},
        {Plate::none, "none", "None (plateless)"},
    }};
};

template <> struct EnumTraits<Mount> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<Mount>, 4> cases = {{
        {Mount::gasket, "gasket", "Gasket"},
        {Mount::top, "top", "Top mount"},
        {Mount::tray, "tray", "Tray mount"},
        {Mount::leafSpring, "leafSpring", "Leaf spring"},
    }};
};

template <> struct EnumTraits<Foam> {
    static constexpr bool hasLabels = true;
    // The stored texts are in camel case like the enumerators, while the labels are spaced words.
    static constexpr std::array<EnumCase<Foam>, 5> cases = {{
        {Foam::caseFoam, "caseFoam", "Case foam"},
        {Foam::peFoam, "peFoam", "PE foam"},
        {Foam::tapeMod, "tapeMod", "Tape mod"},
        {Foam::plateFoam, "plateFoam", "Plate foam"},
        {Foam::switchPads, "switchPads", "Switch pads"},
    }};
};

template <> struct EnumTraits<KeycapMaterial> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<KeycapMaterial>, 2> cases = {{
        {KeycapMaterial::pbt, "pbt", "PBT"},
        {KeycapMaterial::abs, "abs", "ABS"},
    }};
};

template <> struct EnumTraits<KeycapProfile> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<KeycapProfile>, 5> cases = {{
        {KeycapProfile::cherry, "cherry", "Cherry"},
        {KeycapProfile::oem, "oem", "OEM"},
        {KeycapProfile::sa, "sa", "SA"},
        {KeycapProfile::xda, "xda", "XDA"},
        {KeycapProfile::lowProfile, "lowProfile", "Low profile"},
    }};
};

template <> struct EnumTraits<StabTuning> {
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumCase<StabTuning>, 3> cases = {{
        {StabTuning::stock, "stock", "Stock"},
        {StabTuning::lubed, "lubed", "Lubed"},
        {StabTuning::tuned, "tuned", "Tuned"},
    }};
};

// The switch of one sound.
struct SwitchParts {
    // The defaults are not a neutral sound: a dry nylon switch shifts several bands and asks for a
    // spring layer at -16 dB. They cancel only against an equal record of the recorded switch.
    SwitchType type = SwitchType::linear;
    Housing housing = Housing::nylon;
    Lube lube = Lube::none;
    Spring spring = Spring::standard;
    bool films = false;

    // Being defaulted, the comparison takes in a newly added field by itself, and RenderJob's own
    // equality builds on it.
    bool operator==(const SwitchParts&) const = default;
};

// The build of one board; Plate::none is a plateless build.
struct BuildParts {
    // As with the switch, these defaults carry an effect, such as the ring of 0.3 from the plastic
    // case. A build equal to the recorded one cancels to zero changes, whatever its parts.
    CaseMaterial caseMaterial = CaseMaterial::plastic;
    Plate plate = Plate::fr4;
    Mount mount = Mount::top;
    // A set holds each foam once, so choosing one twice cannot double its effect, and two builds
    // compare equal however their foams were added.
    std::set<Foam> foams{};
    KeycapMaterial keycapMaterial = KeycapMaterial::pbt;
    KeycapProfile keycapProfile = KeycapProfile::cherry;

    bool operator==(const BuildParts&) const = default;
};

// The stabilisers of one board; they act on the stabilised keys only.
struct StabParts {
    // The tuning only shifts the level; whether there is a rattle at all depends on the amount
    // below.
    StabTuning tuning = StabTuning::tuned;
    // Doubling the amount raises the layer by about 6 dB, and nothing here holds it to 1 or less.
    double rattle = 0.15; // linear; 0.01 and below is no rattle

    // The amount is compared exactly, so a record with a not-a-number rattle is unequal even to
    // itself.
    bool operator==(const StabParts&) const = default;
};

} // namespace tessul
