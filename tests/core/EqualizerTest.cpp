/*
 * Checks an Equalizer as a map from five bands to gains in dB. The constructor and set hold gains
 * to -12..12, but the map itself is open and can be filled past that limit or left with bands
 * absent. Further tests tie the bands to their names, labels and centre frequencies, and the
 * presets to their order and gains.
 */
#include "core/Equalizer.h"
#include "core/EQPreset.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

using B = Equalizer::Band;

TEST(EqualizerTest, ConstructorFillsEveryBandAndClamps) {
    Equalizer eq(std::map<B, float>{{B::bass, 20.0f}, {B::air, -40.0f}});
    EXPECT_EQ(eq.gains,
              (std::map<B, float>{
                  {B::bass, 12}, {B::body, 0}, {B::clack, 0}, {B::click, 0}, {B::air, -12}}));
    EXPECT_EQ(Equalizer::flat(), Equalizer(std::map<B, float>{}));
    EXPECT_EQ(Equalizer::flat(), Equalizer());
    for (B band : allCases<B>()) {
        EXPECT_EQ(Equalizer::flat()[band], 0.0f);
    }
}

TEST(EqualizerTest, SetClampsAtTheMomentOfEachWrite) {
    struct Case {
        float start;
        float first;
        float second;
        float result;
    };
    // Additions are clamped one by one, so their order matters at the limits.
    const Case cases[] = {
        {0, -30, 0, -12}, {0, 12.5f, 0, 12}, {10, 5, -5, 7}, {10, -5, 5, 10}, {-10, -4, 4, -8},
    };
    for (const auto& c : cases) {
        Equalizer eq;
        eq.set(B::clack, c.start);
        // From 10, adding 5 gives 15, which is held at 12, and taking 5 away then leaves 7. In the
        // other order the limit is not met and the result is 10.
        eq.set(B::clack, eq[B::clack] + c.first);
        eq.set(B::clack, eq[B::clack] + c.second);
        EXPECT_EQ(eq[B::clack], c.result) << c.start << " " << c.first << " " << c.second;
    }
}

TEST(EqualizerTest, AMissingBandReadsZeroButIsNotEqualToAFlatBand) {
    Equalizer empty;
    empty.gains = {};
    for (B band : allCases<B>()) {
        EXPECT_EQ(empty[band], 0.0f);
    }
    EXPECT_NE(empty, Equalizer::flat());

    empty.set(B::click, 3);
    // The map holds click alone, so the reads above inserted nothing and set touched only its own
    // band.
    EXPECT_EQ(empty.gains, (std::map<B, float>{{B::click, 3}}));

    // Written straight to the map, 30 bypasses the limit and reads back unchanged.
    Equalizer raw;
    raw.gains = {{B::bass, 30}};
    EXPECT_EQ(raw[B::bass], 30.0f);
}

TEST(EqualizerTest, BandsHaveNamesLabelsHintsAndCentres) {
    struct Case {
        B band;
        const char* name;
        const char* label;
        double centre;
        const char* hint;
    };
    const Case cases[] = {
        {B::bass, "bass", "Bass", 100, "Low end under every key (100 Hz)"},
        {B::body, "body", "Body", 250, "Wood-and-plastic warmth of the case (250 Hz)"},
        {B::clack, "clack", "Clack", 1200, "The keycap hitting the plate (1.2 kHz)"},
        {B::click, "click", "Click", 3500, "The sharp switch click (3.5 kHz)"},
        {B::air, "air", "Air", 9000, "Sparkle and hiss on top (9 kHz)"},
    };
    // The size is asserted first because the loop indexes both lists with the same i, which also
    // fixes the order of the cases.
    ASSERT_EQ(allCases<B>().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(allCases<B>()[i], c.band);
        EXPECT_EQ(caseName(c.band), c.name);
        EXPECT_EQ(label(c.band), c.label);
        EXPECT_EQ(hint(c.band), c.hint);
        EXPECT_EQ(centreFrequency(c.band), c.centre);
        EXPECT_EQ(parse<B>(c.name), c.band);
    }
    // "Bass" is the label; parsing goes by the lower-case name and minds the case.
    EXPECT_FALSE(parse<B>("Bass"));
}

TEST(EqualizerTest, PresetsComeInMenuOrderWithTheirGains) {
    const auto& all = EQPreset::all();
    ASSERT_EQ(all.size(), 8u);
    const char* ids[] = {"natural", "warm",   "thocky", "creamy",
                         "crisp",   "clacky", "snappy", "muffled"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, ids[i]);
        // A preset must fill all five bands, since an absent band would make it unequal to one
        // that has 0 there.
        EXPECT_EQ(all[i].eq.gains.size(), 5u) << ids[i];
    }
    EXPECT_EQ(all[0].eq, Equalizer::flat());
    EXPECT_EQ(all[0].name, "Natural");
    EXPECT_EQ(all[0].summary, "The recording as it is");
    EXPECT_EQ(all[7].name, "Muffled");
    EXPECT_EQ(all[7].summary, "Like typing in the next room");
    EXPECT_EQ(all[7].eq.gains,
              (std::map<B, float>{
                  {B::bass, 2}, {B::body, 3}, {B::clack, -4}, {B::click, -9}, {B::air, -12}}));
    EXPECT_EQ(all[4].eq.gains,
              (std::map<B, float>{
                  {B::bass, 1}, {B::body, -1}, {B::clack, 0}, {B::click, 3}, {B::air, 4}}));
}

} // namespace
} // namespace tessul
