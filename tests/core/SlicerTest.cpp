/*
 * Makes typing recordings from seeded noise and checks how Slicer::strokes finds, cuts and grades
 * the hits in them, and how Slicer::best picks among the results. Typing fills a buffer with faint
 * noise, hit adds bursts at chosen sample positions, and the tests then look for strokes at those
 * same positions. Sample counts assume 48 kHz, where 48 samples are 1 ms.
 */
#include "core/Slicer.h"
#include "core/DSP.h"
#include "core/SplitMix64.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessul {
namespace {

constexpr double rate = 48000;

// A quiet room with keystrokes: each hit is a noise burst that decays in a few
// milliseconds, starting on a 1 ms frame boundary.
struct Typing {
    std::vector<float> samples;
    // The constructor and each hit draw from this one generator, so adding or reordering hits
    // changes the noise of those that follow.
    SplitMix64 g{11};

    explicit Typing(double seconds) : samples(static_cast<std::size_t>(seconds * rate)) {
        for (float& x : samples) {
            x = static_cast<float>(g.nextInRange(-1e-4, 1e-4));
        }
    }
    // Adds to what is there and clamps nothing to full scale. The burst stops after 100 ms or at
    // the end of the recording, whichever comes first; at must not be negative, since it becomes
    // an unsigned index.
    Typing& hit(std::int64_t at, double amplitude) {
        for (std::int64_t i = 0; i < 4800 && at + i < std::ssize(samples); ++i) {
            const double decay = std::exp(-static_cast<double>(i) / 240);
            samples[static_cast<std::size_t>(at + i)] +=
                static_cast<float>(amplitude * decay * g.nextInRange(-1, 1));
        }
        return *this;
    }
};

double dbToGain(double db) {
    return std::pow(10.0, db / 20);
}

TEST(SlicerTest, ShortOrSilentRecordingsHaveNoStrokes) {
    // 2400 samples are 50 ms. The loud recording has just that length and the silent one is a
    // sample longer, so length and silence are tried apart.
    EXPECT_TRUE(Slicer::strokes(std::vector<float>(2400, 0.5f), rate).empty());
    EXPECT_TRUE(Slicer::strokes(std::vector<float>(2401, 0.0f), rate).empty());
    EXPECT_TRUE(Slicer::strokes({}, rate).empty());
}

TEST(SlicerTest, OnlyRatesAbove0UpToTheHighestRecordingRateAreSliced) {
    Typing t(2);
    t.hit(9600, 0.5).hit(48000, 0.5);
    // The same samples at 16 times the rate: the strokes are as many, each a 16th long.
    EXPECT_EQ(Slicer::strokes(t.samples, 768000).size(), 2u);
    for (double r : {768000.5, 1e300, HUGE_VAL, std::nan(""), 0.0, -48000.0}) {
        EXPECT_TRUE(Slicer::strokes(t.samples, r).empty()) << r;
    }
}

TEST(SlicerTest, StrokesFarApartAreCut220msAfterTheirOnsetWithA3msLead) {
    Typing t(2);
    for (std::int64_t k = 0; k < 5; ++k) {
        t.hit(9600 + k * 14400, 0.5);
    }
    const auto strokes = Slicer::strokes(t.samples, rate);
    ASSERT_EQ(strokes.size(), 5u);
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        EXPECT_DOUBLE_EQ(strokes[k].start, (9600.0 + static_cast<double>(k) * 14400) / rate);
        EXPECT_EQ(strokes[k].samples.size(), 10560u + 144u);
        EXPECT_TRUE(strokes[k].clean);
        EXPECT_GT(strokes[k].snrDb, 60);
    }
}

struct BounceCase {
    double quieterDb;
    std::size_t strokes;
};

TEST(SlicerTest, AQuieterHitSoonAfterAStrokeIsMergedAsItsBounce) {
    for (const auto& c : {BounceCase{6, 1}, BounceCase{2, 2}}) {
        Typing t(1);
        // The hits are 100 ms apart, less than the 220 ms of a full stroke, so the second hit cuts
        // the first short: 4800 - 192 + 144 = 4752 samples.
        const std::int64_t first = 9600, second = first + 4800;
        t.hit(first, 0.5).hit(second, 0.5 * dbToGain(-c.quieterDb));
        const auto strokes = Slicer::strokes(t.samples, rate);
        ASSERT_EQ(strokes.size(), c.strokes) << c.quieterDb;
        // Either way the first stroke ends 4 ms before the second hit.
        EXPECT_EQ(strokes[0].samples.size(),
                  static_cast<std::size_t>(second - 192 - (first - 144)));
        if (c.strokes == 2) {
            EXPECT_DOUBLE_EQ(strokes[1].start, static_cast<double>(second) / rate);
        }
    }
}

TEST(SlicerTest, TheBounceTestScalesTheFirstLoudnessIn64Bits) {
    // Only the 4 dB factor is rounded to 32 bits: a second hit exactly as loud as the
    // 32-bit product, rounded down, lies below the exact product and is a bounce.
    const float factor = 0.630957365f;
    Typing t(1);
    const std::int64_t first = 9600, second = first + 4800;
    t.hit(first, 0.1).hit(second, 0.1);
    auto loudness = [&](std::int64_t k) {
        // Filters a copy, because t.samples must stay unfiltered for the slicer, and takes the
        // peak of the 20 ms from k.
        std::vector<float> y = t.samples;
        DSP::Biquad(DSP::Biquad::Kind::highPass, 60, 0.707, 0, rate).run(y);
        float p = 0;
        for (std::int64_t i = k; i < k + 960; ++i) {
            p = std::max(p, std::fabs(y[static_cast<std::size_t>(i)]));
        }
        return p;
    };
    // A spike sets each hit's loudness: the first one where the product rounds down,
    float& spike1 = t.samples[first + 100];
    spike1 = 0.9f;
    float l1 = loudness(first);
    // The product of two 32-bit floats fits a double exactly, so the comparison shows which way
    // the 32-bit product was rounded. The spike grows by one float step at a time until the
    // product is rounded down.
    for (int tries = 0;
         static_cast<double>(l1 * factor) >= static_cast<double>(l1) * static_cast<double>(factor);
         ++tries) {
        ASSERT_LT(tries, 100);
        spike1 = std::nextafter(spike1, 1.0f);
        l1 = loudness(first);
    }
    // the second one exactly at that product.
    const float target = l1 * factor;
    // Set only after the first spike is final, because the target depends on it and the high-pass
    // carries a trace of earlier samples into later ones.
    float& spike2 = t.samples[second + 100];
    spike2 = target;
    const float ulp = std::nextafter(target, 1.0f) - target;
    for (int tries = 0;; ++tries) {
        ASSERT_LT(tries, 100);
        const float l2 = loudness(second);
        if (l2 == target) {
            break;
        }
        const float miss = target - l2;
        // The filter makes the peak differ from the spike. Larger misses are added back whole;
        // within 4 steps of the target the spike moves by single floats, so that it can land
        // exactly.
        spike2 = std::fabs(miss) > 4 * ulp ? spike2 + miss
                                           : std::nextafter(spike2, miss > 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(Slicer::strokes(t.samples, rate).size(), 1u);
}

TEST(SlicerTest, ShortStrokesAreNotCleanAndTooShortCutsAreLeftOut) {
    // The recording ends 60 ms after the first hit and 25 ms after a later one.
    Typing a(0.5);
    a.hit(24000 - 2880, 0.5);
    const auto shortOne = Slicer::strokes(a.samples, rate);
    ASSERT_EQ(shortOne.size(), 1u);
    EXPECT_FALSE(shortOne[0].clean);
    EXPECT_EQ(shortOne[0].samples.size(), 2880u + 144u);

    // The 25 ms cut is dropped, yet the stroke before it is clean: the hits are 13200 samples, or
    // 275 ms, apart, which leaves room for its full 220 ms.
    Typing b(0.5);
    b.hit(9600, 0.5).hit(24000 - 1200, 0.5);
    const auto cut = Slicer::strokes(b.samples, rate);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_TRUE(cut[0].clean);
}

TEST(SlicerTest, ClippedStrokesAreNotClean) {
    Typing t(1);
    t.hit(9600, 0.5).hit(9600 + 14400, 4);
    const auto strokes = Slicer::strokes(t.samples, rate);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_TRUE(strokes[0].clean);
    EXPECT_FALSE(strokes[1].clean);
}

TEST(SlicerTest, SamplesThatAreNotNumbersDoNotStopTheSlicing) {
    Typing t(1);
    t.hit(9600, 0.5).hit(9600 + 14400, 0.5);
    // The gap starts 125 ms after the second onset at 24000. The first stroke, the one checked
    // below, is over by then.
    for (std::size_t i = 30000; i < 30100; ++i) {
        t.samples[i] = std::nanf("");
    }
    const auto strokes = Slicer::strokes(t.samples, rate);
    ASSERT_FALSE(strokes.empty());
    EXPECT_DOUBLE_EQ(strokes[0].start, 9600 / rate);
}

TEST(SlicerTest, BestKeepsCleanLoudStrokesHighestFirstInStableOrder) {
    auto stroke = [](double start, double snr, bool clean) {
        return Slicer::Stroke{{0.1f}, start, snr, clean};
    };
    const std::vector<Slicer::Stroke> all = {
        stroke(0, 40, true),  stroke(1, 55, true),   stroke(2, 40, true),
        stroke(3, 70, false), stroke(4, 29.9, true), stroke(5, 30, true),
    };
    // Asks for at most 16 strokes with an snrDb of 30 or more: stroke 3 is not clean, stroke 4
    // misses the limit at 29.9 and stroke 5 meets it exactly. Strokes 0 and 2 tie at 40 and keep
    // their input order.
    const auto chosen = Slicer::best(all, 16, 30);
    std::vector<double> starts;
    for (const auto& s : chosen) {
        starts.push_back(s.start);
    }
    EXPECT_EQ(starts, (std::vector<double>{1, 0, 2, 5}));
    EXPECT_EQ(Slicer::best(all, 2, 30).size(), 2u);
    EXPECT_TRUE(Slicer::best(all, 0, 30).empty());
    EXPECT_TRUE(Slicer::best({}, 16, 30).empty());
}

TEST(SlicerTest, BestOfARealRecordingPutsTheLoudestFirst) {
    Typing t(2);
    const double amplitudes[] = {0.05, 0.4, 0.1, 0.2};
    for (std::size_t k = 0; k < 4; ++k) {
        t.hit(9600 + static_cast<std::int64_t>(k) * 14400, amplitudes[k]);
    }
    const auto chosen = Slicer::best(Slicer::strokes(t.samples, rate), 3, 30);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_DOUBLE_EQ(chosen[0].start, (9600.0 + 14400) / rate);
    EXPECT_DOUBLE_EQ(chosen[1].start, (9600.0 + 3 * 14400) / rate);
    EXPECT_DOUBLE_EQ(chosen[2].start, (9600.0 + 2 * 14400) / rate);
    // Twice the amplitude is about 6 dB, so 5 leaves a margin for the random bursts.
    EXPECT_GT(chosen[0].snrDb, chosen[1].snrDb + 5);
}

} // namespace
} // namespace tessul
