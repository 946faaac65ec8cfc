// A small physical model of one keystroke. Hertzian contacts (the stem bottoming
// out, the click leaf, the tactile bump, the stabiliser wire, the top-out) whose
// duration follows from the materials, the moving mass and the speed, roughened by
// the micro-impacts of real surfaces, drive dense banks of strongly damped modes
// standing for the keycap, the switch, the plate and the case, over a few
// prominent low resonances and the spring's ping, reverberated by the desk and
// the room.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessul::packs {

inline constexpr int kRate = 48000;

// Seeded generator (SplitMix64), so that every build synthesises the same files.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform(double lo, double hi); // [lo, hi)
    double noise() { return uniform(-1.0, 1.0); }
    double gaussian(); // mean 0, deviation 1

private:
    uint64_t state_;
};

// What the touching faces of a contact are made of.
enum class Material { abs, pbt, pom, polycarbonate, aluminium, brass, steel, silicone };

// Elastic constants of a material, as the Hertz contact needs them.
struct Elastic {
    double youngPa = 1e9;
    double poisson = 0.35;
};

Elastic elasticOf(Material m);

// One collision: a rounded face of `striker` (radius `radiusMm`, carrying
// `massG`) meets `struck` at `speedMs` metres per second.
struct Impact {
    Material striker = Material::pom;
    Material struck = Material::pom;
    double massG = 4.0;
    double radiusMm = 2.0;
    double speedMs = 0.4;

    bool operator==(const Impact&) const = default;
};

// The Hertz contact time of `impact`: harder faces, lighter parts and faster
// strokes make shorter contacts, and shorter contacts reach higher frequencies.
double contactMs(const Impact& impact);

// One resonance: frequency, time to fall by 60 dB, amplitude for a unit impulse.
struct Mode {
    double hz = 1000;
    double t60Ms = 50;
    double gain = 1;

    bool operator==(const Mode&) const = default;
};

// A vibrating part as a statistical set of modes from loHz to hiHz. The modal
// density is `modesPerKHz` at 1 kHz and grows as (f / 1 kHz)^densityRise (0 for a
// flat plate, towards 1 and more for shells and boxes); neighbouring modes repel
// each other as in any complex structure. The modes at 1 kHz fall by 60 dB in
// `t60Ms`; their decay rate grows as (f / 1 kHz)^dampingRise (1 for a loss factor
// that is the same at every frequency, less where the joints and the air take more
// of the low modes' energy), and the mounts and joints hold every mode to at most
// `longestMs` (0: no limit). `gain` is the radiated level at 1 kHz for a unit
// impulse, as that of modes of amplitude `gain` 100 Hz apart ringing for 100 ms,
// and `tiltDb` its change per octave; both are independent of how dense or damped
// the modes are.
struct Body {
    double loHz = 0;
    double hiHz = 0;
    double modesPerKHz = 0;
    double densityRise = 0;
    double t60Ms = 50;
    double dampingRise = 1;
    double longestMs = 0;
    double gain = 0;
    double tiltDb = 0;

    bool operator==(const Body&) const = default;
};

// A coil spring rings in near-harmonic partials (its surge modes) of which the
// higher ones die sooner.
struct Spring {
    double hz = 0;
    double t60Ms = 100;
    double gain = 0;
    int partials = 4;
    double partialDb = -6; // level of each partial relative to the one below
    double stretch = 0;    // inharmonicity: partial k sits at k (1 + stretch k^2) hz

    bool operator==(const Spring&) const = default;
};

enum class SwitchKind { linear, tactile, clicky };

// Everything that sets one keyboard's sound apart.
struct KeyboardModel {
    std::string id;
    uint64_t seed = 1;
    SwitchKind switchKind = SwitchKind::linear;
    Impact bottomOut;                // the stem landing on the housing floor
    Impact topOut;                   // the stem meeting the housing's top on release
    double roughness = 0.3;          // micro-impacts of the surfaces, share of the force
    double bounce = 0.3;             // restitution: strength of the second landing
    double chatter = 0.1;            // the stem and cap knocking about after it
    Body keycap;                     // the cap's shell; lowered for long keys
    Body switchBody;                 // housing and stem
    Body plate;                      // plate (none for plateless builds)
    Body caseBody;                   // case and mount
    double plateDrive = 1.0;         // share of the landing that reaches the plate
    double caseDrive = 0.5;          // and the case
    std::vector<Mode> lowResonances; // a few prominent ones: the case's cavity, the desk
    double hollowGain = 2.0;         // the long keys' own low shell mode
    Spring spring;                   // rung by the landing
    double clickGain = 0;            // click leaf or jacket (clicky switches)
    Impact click;                    // the leaf striking its stop
    Body clickLeaf;                  // the leaf and jacket's short bright ring
    double clickLeadMs = 4;          // click to bottom-out
    double tactileGain = 0;          // the tactile bump, a soft early push
    double scratch = 0;              // unlubricated stem sliding down the housing
    double rattleGain = 0.2;         // stabiliser wire of the long keys
    double roomGain = 0.2;           // the desk and the room: reverberant to direct level
    double roomT60Ms = 80;
    double roomHiHz = 6000;   // the walls and the air take the highs above it
    double lowPassHz = 0;     // foam and gasket damping of the top end; 0: none
    double releaseGain = 0.5; // top-out strength relative to the bottom-out

    bool operator==(const KeyboardModel&) const = default;
};

// What kind of key is struck: its cap length sets the pitch of the cap and of the
// hollow shell mode, and long keys carry a stabiliser.
struct KeyShape {
    double capScale = 1.0; // keycap mode frequencies are multiplied by it
    double hollowHz = 0;   // 0: no shell mode
    bool stabilised = false;
    double weight = 1.0; // mass of cap and stem relative to a letter key's

    bool operator==(const KeyShape&) const = default;
};

// The modes of one keyboard, drawn once from its model: every key shares the
// frequencies and decays, while each key's place sets how strongly it drives them.
struct Keyboard {
    KeyboardModel model;
    std::vector<Mode> keycap, switchBody, plate, caseBody, clickLeaf;
};

Keyboard makeKeyboard(const KeyboardModel& model);

// The modes of `body`, drawn in frequency order.
std::vector<Mode> drawModes(const Body& body, Random& rng);

// One press (bottom-out) or release (top-out) recording of `shape`, varied by
// `variant` as one key differs from the next; levelled to a peak of `peakDb`.
std::vector<float> synthesise(const Keyboard& board, const KeyShape& shape, bool release,
                              uint64_t variant, double peakDb);

} // namespace tessul::packs
