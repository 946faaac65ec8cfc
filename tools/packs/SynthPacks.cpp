/*
 * Builds the packs that are computed from parameters rather than from recorded keys. Each builder
 * function pairs a pack's description with its keyboard model, and entries() lists them in factory
 * order. Both public functions walk that list, so the ids handed out are the ids that can be
 * looked up. For a matching id, synthesisePack makes one board from the model and renders 32
 * recordings from it, which differ in key shape, press or release, and a running variant number.
 */
#include "SynthPacks.h"

#include "Keystroke.h"

#include <array>

namespace tessul::packs {
namespace {

constexpr const char* kCredit = "Synthesised by Tessul";
constexpr double kPeakDb = -3.0;

// What one builder returns: the description that goes into the manifest and the model the sound is
// made from. The id stands in both, so a rename has to change info.id and model.id together;
// lookups use info.id.
struct Entry {
    PackInfo info;
    KeyboardModel model;
};

// Plateless tray-mount plastic case, thick PBT caps, lubed linears: the case's
// low modes carry the sound; little above 4 kHz.
Entry deep() {
    // The builders assign only what their board needs; other fields stay as KeyboardModel sets
    // them up. This one leaves out the plate and the click fields.
    KeyboardModel m;
    m.id = "deep";
    m.seed = 0xDEE9;
    m.switchKind = SwitchKind::linear;
    m.bottomOut = {Material::pom, Material::pom, 6.0, 3.0, 0.35};
    m.topOut = {Material::pom, Material::pom, 2.0, 2.0, 0.3};
    m.roughness = 0.45;
    m.bounce = 0.2;
    m.chatter = 0.05;
    m.keycap = {600, 20000, 1.5, 1.0, 35, 0.4, 0, 0.6, 0};
    m.switchBody = {2500, 20000, 1.0, 1.0, 20, 0.4, 0, 0.1, 0};
    m.caseBody = {150, 5000, 10, 0.5, 25, 0.5, 30, 1.0, -3};
    // There is no plate to excite, so the case takes the full drive instead.
    m.plateDrive = 0;
    m.caseDrive = 1.0;
    m.lowResonances = {{110, 25, 4.0}, {330, 25, 3.0}, {560, 25, 1.5}};
    m.hollowGain = 3.0;
    m.spring = {3800, 60, 0.3};
    m.rattleGain = 0.12;
    m.roomGain = 0.18;
    m.roomT60Ms = 150;
    m.roomHiHz = 16000;
    m.releaseGain = 0.45;
    return {{"deep", "Deep",
             "Thocky and low: lubed linear switches, thick PBT caps, a plateless plastic case",
             kCredit},
            m};
}

// Gasket mount, case foam and a polycarbonate plate soak up the impact: a long
// soft contact on the switches' dampers and short decays.
Entry soft() {
    KeyboardModel m;
    m.id = "soft";
    m.seed = 0x50F7;
    m.switchKind = SwitchKind::tactile;
    // Silicone is one side of both contacts, the bottom and the top one; the other boards pair
    // hard plastics there. This is the damper contact described above.
    m.bottomOut = {Material::pom, Material::silicone, 5.0, 3.0, 0.3};
    m.topOut = {Material::pom, Material::silicone, 2.0, 2.0, 0.25};
    m.roughness = 0.35;
    m.bounce = 0.1;
    m.chatter = 0.03;
    m.keycap = {800, 20000, 1.5, 1.0, 25, 0.3, 0, 0.5, -1};
    m.switchBody = {2500, 20000, 1.0, 1.0, 15, 0.3, 0, 0.1, -1};
    m.plate = {400, 20000, 8, 0, 30, 0.3, 30, 0.2, -1};
    m.plateDrive = 0.5;
    m.caseBody = {200, 5000, 5, 0.8, 20, 0.5, 25, 0.3, -3};
    m.caseDrive = 0.3;
    m.lowResonances = {{140, 30, 3.5}};
    m.hollowGain = 1.5;
    m.spring = {3600, 40, 0.1};
    m.tactileGain = 0.25;
    m.rattleGain = 0.06;
    m.roomGain = 0.15;
    m.roomT60Ms = 80;
    m.roomHiHz = 16000;
    // Among the five boards only this one sets a low-pass frequency, on top of its soft contacts.
    m.lowPassHz = 8000;
    m.releaseGain = 0.4;
    return {{"soft", "Soft",
             "Muted and gentle: tactile switches on a gasket-mounted plate with case foam",
             kCredit},
            m};
}

// Thin low-profile ABS caps over a hollow plastic tray: a short hard contact and
// high, clacky cap modes, with dry unlubed springs.
Entry plastic() {
    KeyboardModel m;
    m.id = "plastic";
    m.seed = 0x9A57;
    m.switchKind = SwitchKind::linear;
    m.bottomOut = {Material::abs, Material::abs, 3.0, 1.5, 0.45};
    m.topOut = {Material::abs, Material::abs, 1.5, 1.5, 0.35};
    m.roughness = 0.4;
    m.bounce = 0.35;
    m.chatter = 0.15;
    m.keycap = {2000, 20000, 1.5, 1.0, 30, 0.5, 0, 1.0, -2};
    m.switchBody = {3000, 20000, 1.0, 1.0, 20, 0.5, 0, 0.3, 0};
    m.caseBody = {300, 8000, 6, 0.8, 50, 0.5, 80, 0.6, -3};
    m.plateDrive = 0;
    m.caseDrive = 0.8;
    m.lowResonances = {{240, 40, 1.0}, {700, 40, 1.0}};
    m.hollowGain = 3.0;
    m.spring = {4500, 60, 1.0};
    // Set only here and in metal(), the two boards described as having unlubed springs.
    m.scratch = 0.03;
    m.rattleGain = 0.3;
    m.roomGain = 0.15;
    m.roomT60Ms = 150;
    m.roomHiHz = 10000;
    m.releaseGain = 0.55;
    return {{"plastic", "Plasticky",
             "Hollow and high: a classic office keyboard with thin ABS caps", kCredit},
            m};
}

// Aluminium case and brass plate ring on long after the hit, like an electric
// typewriter; clicky switches and an unlubed spring ping on top.
Entry metal() {
    KeyboardModel m;
    m.id = "metal";
    m.seed = 0x3E7A;
    m.switchKind = SwitchKind::clicky;
    m.bottomOut = {Material::pom, Material::pom, 4.0, 2.0, 0.45};
    m.topOut = {Material::pom, Material::pom, 2.0, 2.0, 0.35};
    // The click fields go with SwitchKind::clicky: metal() and clicky() fill them in, the other
    // three boards do not.
    m.click = {Material::steel, Material::pom, 0.2, 0.5, 0.6};
    m.clickGain = 1.0;
    m.clickLeaf = {3000, 12000, 2, 0.5, 8, 0.5, 0, 0.3, -2};
    m.clickLeadMs = 4;
    m.roughness = 0.4;
    m.bounce = 0.3;
    m.chatter = 0.12;
    m.keycap = {1200, 20000, 1.5, 1.0, 30, 0.5, 0, 0.5, -3};
    m.switchBody = {2500, 20000, 1.0, 1.0, 20, 0.5, 0, 0.2, -2};
    m.plate = {300, 20000, 40, 0, 650, 0.5, 600, 0.35, -2};
    m.caseBody = {400, 8000, 10, 0.5, 500, 0.5, 600, 0.2, -2};
    m.lowResonances = {{160, 60, 0.15}};
    m.hollowGain = 2.0;
    m.spring = {5000, 150, 1.0};
    m.scratch = 0.03;
    m.rattleGain = 0.4;
    m.roomGain = 0.1;
    m.roomT60Ms = 200;
    m.roomHiHz = 10000;
    m.releaseGain = 0.5;
    return {{"metal", "Metallic",
             "Bright and ringing: clicky switches in an aluminium case with a brass plate",
             kCredit},
            m};
}

// A click leaf that snaps well before bottom-out, on an aluminium plate in a
// plastic case.
Entry clicky() {
    KeyboardModel m;
    m.id = "clicky";
    m.seed = 0xC11C;
    m.switchKind = SwitchKind::clicky;
    m.bottomOut = {Material::pom, Material::pom, 4.0, 2.0, 0.4};
    m.topOut = {Material::pom, Material::pom, 2.0, 2.0, 0.3};
    m.click = {Material::steel, Material::pom, 0.2, 0.5, 0.8};
    m.clickGain = 1.2;
    m.clickLeaf = {3500, 14000, 2, 0.5, 6, 0.5, 0, 0.35, -2};
    // One millisecond more lead than metal() has, which sets the click further apart from the
    // bottom-out.
    m.clickLeadMs = 5;
    m.roughness = 0.35;
    m.bounce = 0.3;
    m.chatter = 0.1;
    m.keycap = {1500, 20000, 1.5, 1.0, 30, 0.5, 0, 0.6, -2};
    m.switchBody = {2500, 20000, 1.0, 1.0, 20, 0.5, 0, 0.2, -2};
    m.plate = {300, 20000, 20, 0, 120, 0.5, 150, 0.3, -3};
    m.caseBody = {200, 6000, 6, 0.8, 50, 0.5, 80, 0.4, -4};
    m.lowResonances = {{150, 50, 0.1}};
    m.hollowGain = 2.0;
    m.spring = {4200, 70, 0.5};
    m.rattleGain = 0.25;
    m.roomGain = 0.12;
    m.roomT60Ms = 150;
    m.roomHiHz = 10000;
    m.releaseGain = 0.5;
    return {{"clicky", "Clicky",
             "A sharp click on every key: click-leaf switches on an aluminium plate", kCredit},
            m};
}

// The order here is the factory order that callers see, and a new board has to be added here to be
// listed or synthesised. Each call builds all the entries afresh and returns them by value, so
// callers can't alter a shared model.
std::vector<Entry> entries() {
    return {deep(), soft(), plastic(), metal(), clicky()};
}

// Longer caps sound lower, carry a shell mode of their own and, from 2u on, a
// stabiliser wire.
constexpr KeyShape kRegular{1.0, 0, false, 1.0};
// Read these against kRegular, the neutral shape. The first value falls as the cap gets longer,
// from 1.0 through 0.75 for backspace and 0.72 for enter to 0.45 for space, while the last one
// rises from 1.0 to 1.35.
constexpr KeyShape kSpace{0.45, 260, true, 1.35};
constexpr KeyShape kEnter{0.72, 520, true, 1.15};
constexpr KeyShape kBackspace{0.75, 560, true, 1.1};
// Indexed by recording, so "modifier-01.wav" is shift, 02 control, 03 alt and 04 caps lock. The
// size must not fall below the modifier count that synthesisePack asks for.
constexpr std::array<KeyShape, 4> kModifiers{{
    {0.78, 480, true, 1.15}, // shift
    {0.88, 0, false, 1.05},  // control
    {0.93, 0, false, 1.0},   // alt
    {0.82, 600, false, 1.08} // caps lock
}};

} // namespace

std::vector<std::string> synthesisedPackIds() {
    std::vector<std::string> ids;
    for (const Entry& e : entries()) {
        ids.push_back(e.info.id);
    }
    return ids;
}

SynthPack synthesisePack(const std::string& id) {
    for (const Entry& e : entries()) {
        if (e.info.id != id) {
            continue;
        }
        // All the recordings of a pack share this board, so they come from the same keyboard.
        const Keyboard board = makeKeyboard(e.model);
        SynthPack pack{e.info, {}};
        // Counts on across the classes instead of restarting: regular gets 1 to 12, space 13 to
        // 16, and so on to release with 29 to 32. Adding, resizing or moving a class therefore
        // shifts the variant of every recording after it.
        uint64_t variant = 0;
        // shapeOf receives the index from zero, while file names count from one.
        auto add = [&](const std::string& word, int count, auto shapeOf, bool release) {
            for (int i = 0; i < count; ++i) {
                pack.recordings.push_back(
                    {numberedName(word, i + 1),
                     synthesise(board, shapeOf(i), release, ++variant, kPeakDb)});
            }
        };
        // Twelve, because the factory board plays the first twelve regular files.
        add(
            "regular", 12, [](int) { return kRegular; }, false);
        add(
            "space", 4, [](int) { return kSpace; }, false);
        add(
            "enter", 4, [](int) { return kEnter; }, false);
        add(
            "backspace", 4, [](int) { return kBackspace; }, false);
        add(
            "modifier", 4, [](int i) { return kModifiers[static_cast<size_t>(i)]; }, false);
        // Releases use the regular shape for every key; the last argument is what sets them apart
        // from presses.
        add(
            "release", 4, [](int) { return kRegular; }, true);
        return pack;
    }
    // An unknown id is no exception: the caller gets an empty info.id and no recordings.
    return {};
}

} // namespace tessul::packs
