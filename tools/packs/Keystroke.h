// A small physical model of one keystroke: a force pulse at bottom-out (and at the
// click leaf, the tactile bump, the stabiliser wire and the top-out) drives banks of
// decaying resonances standing for the keycap, the case and plate, and the spring.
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

private:
    uint64_t state_;
};

// One resonance: frequency, time to fall by 60 dB, amplitude for a unit force.
struct Mode {
    double hz = 1000;
    double t60Ms = 50;
    double gain = 1;

    bool operator==(const Mode&) const = default;
};

// A band of resonances drawn once per keyboard: `count` modes spread evenly in log
// frequency over lo ... hi (each nudged at random), gains falling by `tiltDb` per
// octave, decay times from t60HiMs at the bottom of the band to t60LoMs at the top.
struct ModeCloud {
    int count = 0;
    double loHz = 500;
    double hiHz = 2000;
    double t60LoMs = 30;
    double t60HiMs = 60;
    double gain = 0;
    double tiltDb = 0;

    bool operator==(const ModeCloud&) const = default;
};

enum class SwitchKind { linear, tactile, clicky };

// Everything that sets one keyboard's sound apart.
struct KeyboardModel {
    std::string id;
    uint64_t seed = 1;
    SwitchKind switchKind = SwitchKind::linear;
    double pulseMs = 0.5;      // contact time of the bottom-out: harder parts, shorter
    double contactNoise = 0.1; // roughness of the contact, broadband
    double contactMs = 1.5;    // how fast the contact noise dies away (time constant)
    double noiseLoHz = 1500;   // band of the contact noise
    double noiseHiHz = 7000;
    double chatter = 0.1;    // stem and cap knocking about after the landing
    ModeCloud keycap;        // the cap's shell; scaled down in pitch for long keys
    ModeCloud body;          // case and mount
    ModeCloud plate;         // plate (none for plateless builds)
    Mode thump;              // the low knock of the whole board on the desk
    double hollowGain = 0.3; // the long keys' own low shell mode
    Mode spring;             // the spring's ping, with two inharmonic partials
    double clickGain = 0;    // click leaf (clicky switches)
    ModeCloud clickLeaf;     // the leaf and jacket's short bright ring
    double clickLeadMs = 4;  // click to bottom-out
    double tactileGain = 0;  // the tactile bump, a soft early tick
    double scratch = 0;      // unlubricated stem sliding down the housing
    double rattleGain = 0.2; // stabiliser wire of the long keys
    double roomGain = 0.02;  // the desk and the room: a short diffuse tail
    double roomT60Ms = 80;
    double lowPassHz = 12000; // foam and gasket damping of the top end
    double releaseGain = 0.5; // top-out strength relative to the bottom-out

    bool operator==(const KeyboardModel&) const = default;
};

// What kind of key is struck: its cap length sets the pitch of the cap and of the
// hollow shell mode, and long keys carry a stabiliser.
struct KeyShape {
    double capScale = 1.0; // keycap mode frequencies are multiplied by it
    double hollowHz = 0;   // 0: no shell mode
    bool stabilised = false;
    double weight = 1.0; // heavier caps strike longer and lower

    bool operator==(const KeyShape&) const = default;
};

// The resonances of one keyboard, drawn once from its model.
struct Keyboard {
    KeyboardModel model;
    std::vector<Mode> keycap, body, plate, clickLeaf;
};

Keyboard makeKeyboard(const KeyboardModel& model);

// One press (bottom-out) or release (top-out) recording of `shape`, varied by
// `variant` as one key differs from the next; levelled to a peak of `peakDb`.
std::vector<float> synthesise(const Keyboard& board, const KeyShape& shape, bool release,
                              uint64_t variant, double peakDb);

} // namespace tessul::packs
