// The keystroke model behind the synthesised packs: its contacts and its modes obey
// the laws they stand for, and, given a buckling-spring recipe, it measures like the
// one real keyboard we have, the Model M of the spring pack.
#include "packs/Keystroke.h"
#include "packs/Measure.h"
#include "packs/SpringPack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tessul::packs;

TEST(Keystroke, ContactsAreShorterForHarderFacesLighterPartsAndFasterStrokes) {
    const Impact plastic{Material::pom, Material::pom, 4.0, 2.0, 0.4};
    Impact steel = plastic;
    steel.striker = steel.struck = Material::steel;
    Impact damper = plastic;
    damper.struck = Material::silicone;
    EXPECT_LT(contactMs(steel), contactMs(plastic));
    EXPECT_LT(contactMs(plastic), contactMs(damper));
    // A plastic stem landing on plastic touches for a few tenths of a millisecond.
    EXPECT_GT(contactMs(plastic), 0.1);
    EXPECT_LT(contactMs(plastic), 0.5);

    // Hertz: the time grows as the 2/5 power of the mass and falls as the 1/5 power
    // of the speed.
    Impact heavy = plastic;
    heavy.massG *= 2;
    Impact fast = plastic;
    fast.speedMs *= 2;
    EXPECT_NEAR(contactMs(heavy) / contactMs(plastic), std::pow(2.0, 0.4), 1e-9);
    EXPECT_NEAR(contactMs(fast) / contactMs(plastic), std::pow(2.0, -0.2), 1e-9);
}

namespace {

struct Band {
    int count = 0;
    double meanT60Ms = 0;
    double energyPerHz = 0;
};

// The modes of `modes` between lo and hi: how many, how long they ring, and the
// energy of their impulse responses per hertz.
Band band(const std::vector<Mode>& modes, double lo, double hi) {
    Band b;
    for (const Mode& m : modes) {
        if (m.hz >= lo && m.hz < hi) {
            ++b.count;
            b.meanT60Ms += m.t60Ms;
            b.energyPerHz += m.gain * m.gain / (4.0 * 6.91 / (m.t60Ms / 1000.0));
        }
    }
    b.meanT60Ms /= std::max(b.count, 1);
    b.energyPerHz /= hi - lo;
    return b;
}

} // namespace

TEST(Keystroke, ABodysModesGrowDenserAndDieFasterWithFrequencyAtAGivenLevel) {
    const Body shell{500, 16000, 4, 1.0, 60, 0.5, 0, 1.0, 0};
    Random rng(7);
    const std::vector<Mode> modes = drawModes(shell, rng);
    // Hundreds of modes: thirty from 1 to 4 kHz and sixteen times as many from 4 to
    // 16 kHz, four times as dense over a band four times as wide.
    EXPECT_GT(modes.size(), 400u);
    const Band low = band(modes, 1000, 4000), high = band(modes, 4000, 16000);
    EXPECT_NEAR(low.count, 30, 5);
    EXPECT_NEAR(static_cast<double>(high.count) / low.count, 16.0, 3.0);
    // Decay times fall as f^-0.5: half as long two octaves up.
    EXPECT_NEAR(band(modes, 7200, 8800).meanT60Ms / band(modes, 1800, 2200).meanT60Ms, 0.5, 0.1);

    // The level is the body's, however dense or damped its modes are.
    Body sparse = shell;
    sparse.modesPerKHz = 1;
    sparse.t60Ms = 20;
    const std::vector<Mode> fewer = drawModes(sparse, rng);
    const double ratio =
        band(fewer, 2000, 16000).energyPerHz / band(modes, 2000, 16000).energyPerHz;
    EXPECT_NEAR(ratio, 1.0, 0.3);
}

namespace {

// A buckling-spring keyboard: the spring buckles and its hammer strikes the
// membranes over a steel plate, then the heavy two-piece cap lands in its barrel;
// the spring rings at its surge frequency and the room is a live one.
KeyboardModel bucklingSpring() {
    KeyboardModel m;
    m.id = "buckling";
    m.seed = 0xB0C1;
    m.switchKind = SwitchKind::clicky;
    m.click = {Material::pom, Material::steel, 0.6, 1.0, 0.8};
    m.clickGain = 0.5;
    m.clickLeadMs = 4;
    m.clickLeaf = {2000, 14000, 2, 0.5, 20, 0.5, 0, 0.5, 0};
    m.bottomOut = {Material::pbt, Material::abs, 7, 3, 0.5};
    m.topOut = {Material::pbt, Material::abs, 7, 3, 0.3};
    m.roughness = 0.3;
    m.bounce = 0.3;
    m.chatter = 0.1;
    m.keycap = {700, 20000, 2, 1.0, 40, 0.5, 0, 1.0, -4};
    m.switchBody = {2000, 20000, 2, 1.0, 30, 0.5, 0, 0.5, -3};
    m.plate = {300, 20000, 20, 0, 100, 0.6, 80, 0.5, -2};
    m.caseBody = {400, 6000, 8, 1, 50, 0.5, 80, 0.2, -4};
    m.lowResonances = {{130, 60, 1.0}};
    m.spring = {715, 300, 0.2, 6, -3, 0.0005};
    m.roomGain = 0.13;
    m.roomT60Ms = 350;
    m.roomHiHz = 10000;
    return m;
}

} // namespace

TEST(Keystroke, ABucklingSpringRecipeMeasuresLikeTheModelMRecordings) {
    std::vector<Measurement> real;
    for (const Recording& r : makeSpringPack(TESSUL_MODEL_M_DIR).recordings) {
        if (r.fileName.rfind("regular-", 0) == 0) {
            real.push_back(measure(r.samples, kRate));
        }
    }
    ASSERT_GT(real.size(), 50u);
    const Keyboard board = makeKeyboard(bucklingSpring());
    std::vector<Measurement> synthesised;
    for (uint64_t variant = 1; variant <= 24; ++variant) {
        synthesised.push_back(measure(synthesise(board, {}, false, variant, -3.0), kRate));
    }
    const Features want = medianFeatures(real), got = medianFeatures(synthesised);
    // The recordings' own figures, so that a change in the measurements shows here
    // rather than as a fit that moved.
    EXPECT_NEAR(want.flatness, 0.049, 0.005);
    EXPECT_NEAR(want.pingHz, 715, 30);

    struct Feature {
        const char* name;
        double Features::*field;
    };
    for (const Feature& f : {Feature{"centroid Hz", &Features::centroidHz},
                             Feature{"spectral flatness", &Features::flatness},
                             Feature{"99 % energy ms", &Features::energy99Ms},
                             Feature{"spring ping Hz", &Features::pingHz}}) {
        EXPECT_NEAR(got.*f.field / (want.*f.field), 1.0, 0.25)
            << f.name << ": recordings " << want.*f.field << ", synthesised " << got.*f.field;
    }
}
