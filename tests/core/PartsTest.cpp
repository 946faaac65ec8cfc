/*
 * Checks how keyboard parts turn into sound changes. Parts::effect sums the contributions of the
 * chosen parts into a PartEffect, and subtracting two effects gives what a recording lacks to
 * sound like the wanted parts. Layer levels are optional and follow rules of their own in sums and
 * differences. Parts::modes and Parts::rattleDb turn a build and its stabilisers into resonances
 * and a rattle level.
 */
#include "core/Parts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessul {
namespace {

using Band = Equalizer::Band;

TEST(PartsTest, DefaultSwitchIsNylonDryWithASpringPing) {
    const PartEffect expected{.eq = {{Band::bass, 1.5}, {Band::click, -2}, {Band::air, 1}},
                              .pitch = -0.3,
                              .springLayerDb = -16};
    EXPECT_EQ(Parts::effect(SwitchParts{}), expected);
}

// An empty level means that the layer is absent, which differs from a layer at 0 dB.
struct LayerCase {
    SwitchParts parts;
    std::optional<double> click;
    std::optional<double> spring;
};

TEST(PartsTest, SwitchLayersFollowTypeLubeAndSpring) {
    // Light lube lowers the spring ping from -16 to -24 dB and a long spring takes 6 more, giving
    // -30. Thick lube and a topre switch remove the ping altogether, whatever the spring.
    const LayerCase cases[] = {
        {{.type = SwitchType::clicky}, -8, -16},
        {{.type = SwitchType::topre}, std::nullopt, std::nullopt},
        {{.type = SwitchType::topre, .lube = Lube::light}, std::nullopt, std::nullopt},
        {{.lube = Lube::light}, std::nullopt, -24},
        {{.lube = Lube::light, .spring = Spring::long_}, std::nullopt, -30},
        {{.type = SwitchType::clicky, .lube = Lube::thick}, -8, std::nullopt},
        {{.lube = Lube::thick, .spring = Spring::long_}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const PartEffect e = Parts::effect(c.parts);
        EXPECT_EQ(e.clickLayerDb, c.click)
            << caseName(c.parts.type) << " " << caseName(c.parts.lube);
        EXPECT_EQ(e.springLayerDb, c.spring)
            << caseName(c.parts.type) << " " << caseName(c.parts.lube);
    }
    // With thick lube a long spring only takes half a dB of air.
    PartEffect longThick = Parts::effect(SwitchParts{.lube = Lube::thick, .spring = Spring::long_});
    PartEffect thick = Parts::effect(SwitchParts{.lube = Lube::thick});
    EXPECT_DOUBLE_EQ(longThick.eq[Band::air] - thick.eq[Band::air], -0.5);
    // Once the air band is made equal, comparing the whole records shows that no other field
    // differs.
    longThick.eq[Band::air] = thick.eq[Band::air];
    EXPECT_EQ(longThick, thick);
}

TEST(PartsTest, DefaultBuildAndFoamsAddUp) {
    const PartEffect expected{
        .eq = {{Band::bass, 1}, {Band::body, 1}, {Band::clack, 1}, {Band::click, -1.5}},
        .attackDb = 1,
        .pitch = -0.3,
        .ring = 0.3};
    EXPECT_EQ(Parts::effect(BuildParts{}), expected);

    const PartEffect foamed = Parts::effect(BuildParts{.foams = {Foam::caseFoam}});
    // The default build rings at 0.3 and the case foam takes away 0.4, which gives -0.1.
    EXPECT_DOUBLE_EQ(foamed.ring, -0.1);
    EXPECT_DOUBLE_EQ(foamed.eq.at(Band::body), -0.5);
    EXPECT_FALSE(foamed.clickLayerDb || foamed.springLayerDb);

    const PartEffect all = Parts::effect(BuildParts{.foams = {Foam::switchPads, Foam::peFoam}});
    EXPECT_DOUBLE_EQ(all.damping, 0.35);
    EXPECT_DOUBLE_EQ(all.sustainDb, -2);
}

TEST(PartsTest, DifferenceOfAnEffectWithItselfIsZeroAndNoneMinusNegates) {
    const PartEffect e = Parts::effect(SwitchParts{.type = SwitchType::clicky, .films = true});
    const PartEffect zero = e - e;
    // Bands that cancel stay in the map with the value 0, so the size does not shrink.
    ASSERT_EQ(zero.eq.size(), e.eq.size());
    for (const auto& [band, db] : zero.eq) {
        EXPECT_EQ(db, 0) << caseName(band);
    }
    EXPECT_EQ(zero.attackDb, 0);
    EXPECT_EQ(zero.sustainDb, 0);
    EXPECT_EQ(zero.damping, 0);
    EXPECT_EQ(zero.pitch, 0);
    // Equal layers cancel to no layer at all. A result of 0 dB would instead add one at full
    // level.
    EXPECT_FALSE(zero.clickLayerDb || zero.springLayerDb);

    const PartEffect negated = PartEffect::none() - e;
    for (const auto& [band, db] : e.eq) {
        EXPECT_EQ(negated.eq.at(band), -db);
    }
    EXPECT_EQ(negated.attackDb, -e.attackDb);
    EXPECT_EQ(negated.damping, -e.damping);
    EXPECT_FALSE(negated.clickLayerDb || negated.springLayerDb);
}

// The difference keeps the level of a, undiminished, only where b has no layer or is clearly
// quieter: a lead of 2 dB is too small, 4 dB is enough. The sum takes the louder of the two levels
// rather than adding decibels.
struct LayerMathCase {
    std::optional<double> a;
    std::optional<double> b;
    std::optional<double> difference;
    std::optional<double> sum;
};

TEST(PartsTest, LayerLevelsDifferOnlyWhereTheRecordingLacksThem) {
    const LayerMathCase cases[] = {
        {0, -2, std::nullopt, 0},    {-8, -12, -8, -8},
        {-8, std::nullopt, -8, -8},  {std::nullopt, -8, std::nullopt, -8},
        {-12, -8, std::nullopt, -8}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const PartEffect a{.clickLayerDb = c.a, .springLayerDb = c.a};
        const PartEffect b{.clickLayerDb = c.b, .springLayerDb = c.b};
        EXPECT_EQ((a - b).clickLayerDb, c.difference);
        EXPECT_EQ((a - b).springLayerDb, c.difference);
        EXPECT_EQ((a + b).clickLayerDb, c.sum);
        EXPECT_EQ((a + b).springLayerDb, c.sum);
    }
    // A band only in b is present in the difference, negated; one only in a is kept.
    const PartEffect onlyA{.eq = {{Band::bass, 2}}};
    const PartEffect onlyB{.eq = {{Band::air, 3}}};
    EXPECT_EQ((onlyA - onlyB).eq, (std::map<Band, double>{{Band::bass, 2}, {Band::air, -3}}));
    EXPECT_EQ((onlyA + onlyB).eq, (std::map<Band, double>{{Band::bass, 2}, {Band::air, 3}}));
}

TEST(PartsTest, ModesAreTheCaseModesThenThePlateModes) {
    BuildParts plateless;
    plateless.plate = Plate::none;
    EXPECT_EQ(Parts::modes(plateless), (std::vector<DSP::Mode>{{480, 40, -2}, {1150, 25, -6}}));
    BuildParts brass;
    brass.caseMaterial = CaseMaterial::aluminium;
    brass.plate = Plate::brass;
    // The order counts in this comparison: the first two modes belong to the aluminium case, the
    // last two to the brass plate.
    EXPECT_EQ(
        Parts::modes(brass),
        (std::vector<DSP::Mode>{{900, 60, -4}, {2400, 45, -8}, {1200, 120, -3}, {3100, 80, -8}}));
}

TEST(PartsTest, RattleLevelFollowsAmountAndTuning) {
    // The amount must be above 0.01, so exactly 0.01 gives no rattle. Not-a-number gives none
    // either.
    EXPECT_FALSE(Parts::rattleDb({.tuning = StabTuning::stock, .rattle = 0.01}));
    EXPECT_FALSE(Parts::rattleDb({.rattle = std::nan("")}));
    EXPECT_DOUBLE_EQ(*Parts::rattleDb({.tuning = StabTuning::tuned, .rattle = 1}), -30);
    EXPECT_DOUBLE_EQ(*Parts::rattleDb({.tuning = StabTuning::lubed, .rattle = 1}), -20);
    EXPECT_DOUBLE_EQ(*Parts::rattleDb({.tuning = StabTuning::stock, .rattle = 0.1}), -32);
    // The level is a base for the tuning plus 20 log10 of the amount. The default is tuned at
    // 0.15, so -30 - 16.478 = -46.478; stock at 0.1 gives -12 - 20 = -32.
    EXPECT_NEAR(*Parts::rattleDb(StabParts{}), -46.478, 0.001);
}

} // namespace
} // namespace tessul
