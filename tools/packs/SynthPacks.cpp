#include "SynthPacks.h"

#include "Keystroke.h"

#include <array>

namespace tessul::packs {
namespace {

constexpr const char* kCredit = "Synthesised by Tessul";
constexpr double kPeakDb = -3.0;

struct Entry {
    PackInfo info;
    KeyboardModel model;
};

// Plateless tray-mount plastic case, thick PBT caps, lubed linears: the case's
// low modes carry the sound; little above 4 kHz.
Entry deep() {
    KeyboardModel m;
    m.id = "deep";
    m.seed = 0xDEE9;
    m.switchKind = SwitchKind::linear;
    m.pulseMs = 0.3;
    m.contactNoise = 0.25;
    m.noiseLoHz = 800;
    m.noiseHiHz = 8000;
    m.keycap = {16, 800, 4500, 40, 80, 1.0, -1};
    m.body = {24, 180, 1100, 110, 220, 0.17, -2};
    m.thump = {110, 50, 0.25};
    m.hollowGain = 0.3;
    m.spring = {3800, 80, 0.015};
    m.rattleGain = 0.12;
    m.roomGain = 0.03;
    m.roomT60Ms = 160;
    m.contactMs = 1.0;
    m.chatter = 0.06;
    m.lowPassHz = 10000;
    m.releaseGain = 0.45;
    return {{"deep", "Deep",
             "Thocky and low: lubed linear switches, thick PBT caps, a plateless plastic case",
             kCredit},
            m};
}

// Gasket mount, case foam and a polycarbonate plate soak up the impact: a long
// soft contact, short decays and a low cut-off.
Entry soft() {
    KeyboardModel m;
    m.id = "soft";
    m.seed = 0x50F7;
    m.switchKind = SwitchKind::tactile;
    m.pulseMs = 0.5;
    m.contactNoise = 0.05;
    m.noiseLoHz = 600;
    m.noiseHiHz = 2500;
    m.keycap = {12, 800, 2200, 22, 35, 0.8, -4};
    m.body = {20, 200, 1000, 35, 60, 0.16, -3};
    m.plate = {10, 700, 2000, 20, 35, 0.1, -3};
    m.thump = {140, 30, 0.2};
    m.hollowGain = 0.4;
    m.spring = {3600, 40, 0.005};
    m.tactileGain = 0.25;
    m.rattleGain = 0.06;
    m.roomGain = 0.01;
    m.roomT60Ms = 60;
    m.contactMs = 0.8;
    m.chatter = 0.03;
    m.lowPassHz = 6000;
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
    m.pulseMs = 0.2;
    m.contactNoise = 0.4;
    m.noiseLoHz = 2000;
    m.noiseHiHz = 14000;
    m.keycap = {14, 2500, 6500, 30, 55, 1.5, 0};
    m.body = {24, 450, 1800, 110, 190, 0.23, 0};
    m.thump = {240, 40, 0.1};
    m.hollowGain = 0.4;
    m.spring = {4500, 60, 0.05};
    m.scratch = 0.03;
    m.rattleGain = 0.3;
    m.roomGain = 0.05;
    m.roomT60Ms = 110;
    m.contactMs = 1.5;
    m.chatter = 0.15;
    m.lowPassHz = 16000;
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
    m.pulseMs = 0.22;
    m.contactNoise = 0.35;
    m.noiseLoHz = 2500;
    m.noiseHiHz = 16000;
    m.clickGain = 1.5;
    m.clickLeaf = {4, 3000, 6500, 5, 12, 1.0, -2};
    m.clickLeadMs = 4;
    m.keycap = {12, 1200, 3200, 25, 40, 0.55, -2};
    m.body = {28, 700, 3000, 370, 520, 0.11, -1};
    m.plate = {40, 2000, 12000, 350, 500, 0.36, -1.5};
    m.thump = {160, 60, 0.15};
    m.hollowGain = 0.35;
    m.spring = {5000, 150, 0.15};
    m.scratch = 0.03;
    m.rattleGain = 0.4;
    m.roomGain = 0.05;
    m.roomT60Ms = 200;
    m.contactMs = 2.0;
    m.chatter = 0.12;
    m.lowPassHz = 14000;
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
    m.pulseMs = 0.35;
    m.contactNoise = 0.35;
    m.noiseLoHz = 2000;
    m.noiseHiHz = 16000;
    m.clickGain = 2.8;
    m.clickLeaf = {6, 3500, 9000, 4, 10, 1.0, -1};
    m.clickLeadMs = 5;
    m.keycap = {12, 1500, 3500, 25, 45, 0.65, -2};
    m.body = {20, 300, 1200, 100, 180, 0.16, -2};
    m.plate = {24, 2000, 7000, 150, 250, 0.12, -3};
    m.thump = {150, 50, 0.1};
    m.hollowGain = 0.35;
    m.spring = {4200, 70, 0.05};
    m.rattleGain = 0.25;
    m.roomGain = 0.04;
    m.roomT60Ms = 110;
    m.contactMs = 1.2;
    m.chatter = 0.1;
    m.lowPassHz = 13000;
    m.releaseGain = 0.5;
    return {{"clicky", "Clicky",
             "A sharp click on every key: click-leaf switches on an aluminium plate", kCredit},
            m};
}

std::vector<Entry> entries() {
    return {deep(), soft(), plastic(), metal(), clicky()};
}

// Longer caps sound lower, carry a shell mode of their own and, from 2u on, a
// stabiliser wire.
constexpr KeyShape kRegular{1.0, 0, false, 1.0};
constexpr KeyShape kSpace{0.45, 260, true, 1.35};
constexpr KeyShape kEnter{0.72, 520, true, 1.15};
constexpr KeyShape kBackspace{0.75, 560, true, 1.1};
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
        const Keyboard board = makeKeyboard(e.model);
        SynthPack pack{e.info, {}};
        uint64_t variant = 0;
        auto add = [&](const std::string& word, int count, auto shapeOf, bool release) {
            for (int i = 0; i < count; ++i) {
                pack.recordings.push_back(
                    {numberedName(word, i + 1),
                     synthesise(board, shapeOf(i), release, ++variant, kPeakDb)});
            }
        };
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
        add(
            "release", 4, [](int) { return kRegular; }, true);
        return pack;
    }
    return {};
}

} // namespace tessul::packs
