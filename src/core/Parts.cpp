/*
 * Looks up one fixed row for each part choice and adds the rows into a single PartEffect for a
 * switch or a build. The renderer subtracts the effect of the recorded parts from that of the
 * configured ones, so a row matters only relative to its neighbours, and an empty row marks a
 * reference choice. Decibels, damping, drive, pitch and ring combine linearly, but the optional
 * layer levels follow rules of their own in both operators. Body modes and the rattle level come
 * from separate tables and do not pass through PartEffect.
 */
#include "core/Parts.h"

#include <cmath>

namespace tessul {

using Band = Equalizer::Band;

const PartEffect& PartEffect::none() {
    // One shared constant, built on first use; callers that want to accumulate must copy it, as
    // the foam loop does.
    static const PartEffect value;
    return value;
}

// Adds the effects of two parts that are present together. A band found only in b is created in r
// and takes b's amount.
PartEffect operator+(const PartEffect& a, const PartEffect& b) {
    PartEffect r = a;
    for (const auto& [band, db] : b.eq) {
        r.eq[band] += db;
    }
    r.attackDb += b.attackDb;
    r.sustainDb += b.sustainDb;
    r.damping += b.damping;
    r.drive += b.drive;
    r.pitch += b.pitch;
    r.ring += b.ring;
    // Two sources of the same layer do not add up: -16 and -24 give -16. An absent level means no
    // layer at all, not 0 dB, so the present one wins.
    auto louder = [](std::optional<double> x, std::optional<double> y) -> std::optional<double> {
        if (!x || !y) {
            return x ? x : y;
        }
        return *x <= *y ? y : x;
    };
    r.clickLayerDb = louder(a.clickLayerDb, b.clickLayerDb);
    r.springLayerDb = louder(a.springLayerDb, b.springLayerDb);
    return r;
}

// Gives the change that turns a sound recorded with b into one with a. It does not undo operator+
// for the layer levels, so rearranging a formula that mixes the two can drop or add a layer.
PartEffect operator-(const PartEffect& a, const PartEffect& b) {
    PartEffect r = a;
    for (const auto& [band, db] : b.eq) {
        auto it = a.eq.find(band);
        // A band that only b touches must still be cancelled. Going from nylon to pom, air has no
        // entry in a and -1 in b, which gives +1.
        r.eq[band] = (it == a.eq.end() ? 0.0 : it->second) - db;
    }
    r.attackDb -= b.attackDb;
    r.sustainDb -= b.sustainDb;
    r.damping -= b.damping;
    r.drive -= b.drive;
    r.pitch -= b.pitch;
    r.ring -= b.ring;
    // The recording already contains b's layer, so a's is added only when it is more than 3 dB
    // louder, and then at its full level rather than the difference. With -16 against -24 the
    // result is -16; with -22 against -24, or with equal levels, there is no layer.
    auto wanted = [](std::optional<double> x, std::optional<double> y) -> std::optional<double> {
        if (!x || !y) {
            return x;
        }
        return *x > *y + 3 ? x : std::nullopt;
    };
    r.clickLayerDb = wanted(a.clickLayerDb, b.clickLayerDb);
    r.springLayerDb = wanted(a.springLayerDb, b.springLayerDb);
    return r;
}

namespace Parts {

namespace {

// The overloads of row share one name, and the enum type of the argument picks the table. Each
// switch handles every enumerator; the final empty return covers values outside the enum, and a
// new enumerator without a case would silently be neutral there.
PartEffect row(SwitchType type) {
    switch (type) {
    case SwitchType::linear:
        return {};
    case SwitchType::tactile:
        return {.eq = {{Band::body, 1}, {Band::clack, 1.5}}};
    case SwitchType::clicky:
        return {.eq = {{Band::click, 3}}, .attackDb = 2, .clickLayerDb = -8};
    case SwitchType::topre:
        return {.eq = {{Band::bass, 2}, {Band::body, 2}, {Band::click, -4}, {Band::air, -3}},
                .attackDb = -2,
                .damping = 0.2,
                .pitch = -0.5};
    case SwitchType::silent:
        return {.eq = {{Band::clack, -4}, {Band::click, -9}, {Band::air, -6}},
                .attackDb = -6,
                .sustainDb = -4,
                .damping = 0.5};
    }
    return {};
}

PartEffect row(Housing housing) {
    switch (housing) {
    case Housing::nylon:
        return {.eq = {{Band::bass, 1.5}, {Band::click, -2}, {Band::air, -1}}, .pitch = -0.3};
    case Housing::polycarbonate:
        return {.eq = {{Band::clack, 2}, {Band::click, 2}, {Band::air, 1}}, .pitch = 0.4};
    case Housing::pom:
        return {.eq = {{Band::bass, 1}, {Band::body, 1}, {Band::click, -1}}, .pitch = -0.2};
    case Housing::uhmwpe:
        return {.eq = {{Band::body, 1}, {Band::click, -2}, {Band::air, -3}}};
    }
    return {};
}

// A topre switch has no spring ping, so its dry and lightly lubed rows lack the layer.
PartEffect row(Lube lube, SwitchType type) {
    const bool topre = type == SwitchType::topre;
    switch (lube) {
    case Lube::none:
        // Dry is not neutral: it brightens the air band and brings in the spring layer, 8 dB above
        // the lightly lubed level.
        return {.eq = {{Band::air, 2}},
                .springLayerDb = topre ? std::nullopt : std::optional<double>(-16)};
    case Lube::light:
        return {.eq = {{Band::air, -1}},
                .springLayerDb = topre ? std::nullopt : std::optional<double>(-24)};
    case Lube::thick:
        // Thick lube names no spring layer for any switch type, so the long spring adjustment
        // finds nothing to lower.
        return {.eq = {{Band::click, -2}, {Band::air, -3}},
                .attackDb = -1.5,
                .damping = 0.1,
                .pitch = -0.2};
    }
    return {};
}

PartEffect row(Spring spring) {
    if (spring == Spring::long_) {
        return {.eq = {{Band::air, -0.5}}};
    }
    return {};
}

// Takes a plain bool, so no films is the reference and fitting them is the change.
PartEffect filmsRow(bool films) {
    if (films) {
        return {.attackDb = 1, .sustainDb = -2, .damping = 0.1};
    }
    return {};
}

PartEffect row(CaseMaterial material) {
    switch (material) {
    case CaseMaterial::plastic:
        return {.eq = {{Band::body, 1}}, .ring = 0.3};
    case CaseMaterial::aluminium:
        return {.eq = {{Band::bass, -0.5}}, .sustainDb = -1};
    case CaseMaterial::wood:
        return {.eq = {{Band::bass, 1}, {Band::body, 2}, {Band::air, -1}}, .ring = 0.1};
    case CaseMaterial::acrylic:
        return {.eq = {{Band::clack, 1.5}, {Band::click, 1.5}}, .ring = 0.2};
    }
    return {};
}

PartEffect row(Plate plate) {
    switch (plate) {
    case Plate::polycarbonate:
        return {.eq = {{Band::bass, 1}, {Band::click, -1.5}}, .damping = 0.15, .pitch = -0.3};
    case Plate::fr4:
        return {};
    case Plate::pom:
        return {.eq = {{Band::bass, 1.5}, {Band::click, -2}}, .damping = 0.2, .pitch = -0.4};
    case Plate::aluminium:
        // A positive ring is what lets the renderer add body modes, so this and brass push a build
        // toward audible resonance, while foams with a negative ring pull it back.
        return {.eq = {{Band::click, 1.5}}, .pitch = 0.3, .ring = 0.25};
    case Plate::brass:
        return {.eq = {{Band::click, 2}, {Band::air, 1}}, .sustainDb = 2, .ring = 0.5};
    case Plate::carbon:
        return {.eq = {{Band::click, 1}}, .sustainDb = -1};
    case Plate::none:
        return {.eq = {{Band::bass, 2}, {Band::body, 1.5}, {Band::click, -2}},
                .damping = 0.25,
                .pitch = -0.6};
    }
    return {};
}

PartEffect row(Mount mount) {
    switch (mount) {
    case Mount::gasket:
        return {.eq = {{Band::bass, 0.5}}, .sustainDb = -1, .damping = 0.2};
    case Mount::top:
        return {.eq = {{Band::clack, 1}}, .attackDb = 1};
    case Mount::tray:
        return {.eq = {{Band::clack, 1}}, .sustainDb = 2, .ring = 0.4};
    case Mount::leafSpring:
        return {.eq = {{Band::bass, 1.5}}, .sustainDb = -1, .damping = 0.1};
    }
    return {};
}

PartEffect row(KeycapMaterial material) {
    switch (material) {
    case KeycapMaterial::pbt:
        return {.eq = {{Band::bass, 1}, {Band::click, -1.5}}, .pitch = -0.3};
    case KeycapMaterial::abs:
        return {.eq = {{Band::click, 1.5}, {Band::air, 1}}, .pitch = 0.4};
    }
    return {};
}

PartEffect row(KeycapProfile profile) {
    switch (profile) {
    case KeycapProfile::cherry:
        return {};
    case KeycapProfile::oem:
        return {.eq = {{Band::bass, 0.5}}, .pitch = -0.2};
    case KeycapProfile::sa:
        return {.eq = {{Band::bass, 2}, {Band::body, 1.5}}, .sustainDb = 1, .pitch = -0.8};
    case KeycapProfile::xda:
        return {.eq = {{Band::click, 1}}, .pitch = 0.5};
    case KeycapProfile::lowProfile:
        return {.eq = {{Band::click, 2}}, .sustainDb = -3, .damping = 0.2, .pitch = 0.6};
    }
    return {};
}

// These rows stack, since a build may hold several foams. Case foam and plate foam together give a
// ring of -0.6, which outweighs the 0.3 of a plastic case; the renderer turns a negative total
// into extra damping.
PartEffect row(Foam foam) {
    switch (foam) {
    case Foam::caseFoam:
        return {.eq = {{Band::body, -1.5}}, .ring = -0.4};
    case Foam::peFoam:
        return {.eq = {{Band::clack, 2}, {Band::click, 1.5}}, .damping = 0.15};
    case Foam::tapeMod:
        return {.eq = {{Band::bass, 1.5}, {Band::clack, 1.5}}, .damping = 0.1};
    case Foam::plateFoam:
        return {.ring = -0.2};
    case Foam::switchPads:
        return {.sustainDb = -2, .damping = 0.2};
    }
    return {};
}

std::vector<DSP::Mode> caseModes(CaseMaterial material) {
    switch (material) {
    case CaseMaterial::plastic:
        return {{480, 40, -2}, {1150, 25, -6}};
    case CaseMaterial::aluminium:
        return {{900, 60, -4}, {2400, 45, -8}};
    case CaseMaterial::wood:
        return {{260, 30, -2}, {700, 18, -6}};
    case CaseMaterial::acrylic:
        return {{700, 35, -3}, {1800, 22, -7}};
    }
    return {};
}

// Even fr4, whose effect row is empty, has a resonance here. Without a plate the list is empty and
// only the case resonates.
std::vector<DSP::Mode> plateModes(Plate plate) {
    switch (plate) {
    case Plate::polycarbonate:
        return {{350, 20, -4}};
    case Plate::fr4:
        return {{600, 25, -5}};
    case Plate::pom:
        return {{300, 18, -5}};
    case Plate::aluminium:
        return {{1400, 60, -4}, {3600, 40, -9}};
    case Plate::brass:
        return {{1200, 120, -3}, {3100, 80, -8}};
    case Plate::carbon:
        return {{1700, 30, -6}};
    case Plate::none:
        return {};
    }
    return {};
}

} // namespace

// The spring cut has to come after the rows are combined: layer levels join by the louder one, so
// a quieter level in the spring's own row could never lower the lube's. A dry switch with a long
// spring ends at -16 - 6 = -22 dB.
PartEffect effect(const SwitchParts& parts) {
    PartEffect r = row(parts.type) + row(parts.housing);
    r = r + row(parts.lube, parts.type);
    r = r + row(parts.spring);
    r = r + filmsRow(parts.films);
    // A long spring pings more quietly.
    if (r.springLayerDb && parts.spring == Spring::long_) {
        *r.springLayerDb -= 6;
    }
    return r;
}

PartEffect effect(const BuildParts& parts) {
    // The foams are summed on their own first, in the set's enum order, so the result does not
    // depend on the order in which they were chosen. No foams leaves the neutral effect.
    PartEffect foams = PartEffect::none();
    for (Foam foam : parts.foams) {
        foams = foams + row(foam);
    }
    PartEffect r = row(parts.caseMaterial) + row(parts.plate);
    r = r + row(parts.mount);
    r = r + foams;
    r = r + row(parts.keycapMaterial);
    r = r + row(parts.keycapProfile);
    return r;
}

// The list depends on case and plate alone; mount, foams and keycaps act only through the effect.
// An acrylic case with a brass plate gives four modes, one without a plate gives two.
std::vector<DSP::Mode> modes(const BuildParts& parts) {
    std::vector<DSP::Mode> out = caseModes(parts.caseMaterial);
    const std::vector<DSP::Mode> plate = plateModes(parts.plate);
    out.insert(out.end(), plate.begin(), plate.end());
    return out;
}

std::optional<double> rattleDb(const StabParts& stabs) {
    // Written as a negated comparison so that a not-a-number rattle also yields no layer, and so
    // that the logarithm below never sees zero or a negative value.
    if (!(stabs.rattle > 0.01)) {
        return std::nullopt;
    }
    double offset = -30;
    switch (stabs.tuning) {
    case StabTuning::stock:
        offset = -12;
        break;
    case StabTuning::lubed:
        offset = -20;
        break;
    case StabTuning::tuned:
        offset = -30;
        break;
    }
    // A rattle of 1 plays at the offset itself. The default 0.15 is about -16.5 dB, so tuned
    // stabilisers come out near -46.5 dB and stock ones near -28.5 dB.
    return 20 * std::log10(stabs.rattle) + offset;
}

} // namespace Parts

} // namespace tessul
