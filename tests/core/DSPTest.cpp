/*
 * Checks the audio routines of DSP against closed formulas, filters stepped by hand and buffers
 * whose right answer is known in advance. Routines such as tone and damping change a vector in
 * place, so a test keeps the input and runs the routine on a copy. Comparison is exact where a
 * routine must do nothing or must equal a chain of filters, and has a tolerance where rounding is
 * expected. Times are in milliseconds, at 48 samples each.
 */
#include "core/DSP.h"
#include "core/SplitMix64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace tessul {
namespace {

using Kind = DSP::Biquad::Kind;

// The same seed gives the same samples, so two calls with equal arguments build identical buffers.
std::vector<float> noise(std::size_t n, float amplitude, std::uint64_t seed = 5) {
    SplitMix64 g(seed);
    std::vector<float> out(n);
    for (float& x : out) {
        x = static_cast<float>(
            g.nextInRange(-static_cast<double>(amplitude), static_cast<double>(amplitude)));
    }
    return out;
}

double peakOf(const std::vector<float>& b) {
    double p = 0;
    for (float x : b) {
        p = std::max(p, std::fabs(static_cast<double>(x)));
    }
    return p;
}

// Covers the half-open range [from, to); an empty range would divide zero by zero.
double rmsOf(const std::vector<float>& b, std::size_t from, std::size_t to) {
    double s = 0;
    for (std::size_t i = from; i < to; ++i) {
        s += static_cast<double>(b[i]) * static_cast<double>(b[i]);
    }
    return std::sqrt(s / static_cast<double>(to - from));
}

// |H(e^jw)| in dB at frequency f, from the coefficients.
double responseDb(const DSP::Biquad& q, double f) {
    // One sample of delay is a turn of -2 pi f / 48000 radians: at 24000 Hz that is -pi, so z1 is
    // -1 and z2 is 1.
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * f / DSP::sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return 20 *
           std::log10(std::abs((q.b0 + q.b1 * z1 + q.b2 * z2) / (1.0 + q.a1 * z1 + q.a2 * z2)));
}

// The product with 48 is cut toward zero, so 0.03 ms is 1.44 samples and gives 1. Values too large
// for the integer type are held at 2^62 in either direction, and NaN becomes 0.
TEST(DSPTest, MillisecondsBecomeTruncatedSampleCountsForEveryInput) {
    EXPECT_EQ(DSP::samplesFromMs(12), 576);
    EXPECT_EQ(DSP::samplesFromMs(0.03), 1);
    EXPECT_EQ(DSP::samplesFromMs(-0.01), 0);
    EXPECT_EQ(DSP::samplesFromMs(-10), -480);
    EXPECT_EQ(DSP::samplesFromMs(std::nan("")), 0);
    EXPECT_EQ(DSP::samplesFromMs(1e300), std::int64_t{1} << 62);
    EXPECT_EQ(DSP::samplesFromMs(-std::numeric_limits<double>::infinity()),
              -(std::int64_t{1} << 62));
}

TEST(DSPTest, DefaultBiquadPassesEverySampleThrough) {
    DSP::Biquad q;
    std::vector<float> b = noise(500, 1);
    const std::vector<float> before = b;
    q.run(b);
    EXPECT_EQ(b, before);
}

// An expectedDb of -300 stands for a zero of the response, where the true level is minus infinity
// and only rounding decides what is measured.
struct ResponseCase {
    Kind kind;
    double frequency;
    double gainDb;
    double probeHz;
    double expectedDb;
};

TEST(DSPTest, BiquadsHaveTheCookbookResponses) {
    const ResponseCase cases[] = {
        {Kind::lowPass, 1000, 0, 0, 0},         {Kind::lowPass, 1000, 0, 24000, -300},
        {Kind::lowPass, 1000, 0, 1000, -3.01},  {Kind::highPass, 1000, 0, 24000, 0},
        {Kind::highPass, 1000, 0, 1000, -3.01}, {Kind::bandPass, 3200, 0, 3200, 0},
        {Kind::peak, 1200, 6, 1200, 6},         {Kind::peak, 1200, 6, 20, 0},
        {Kind::lowShelf, 100, 6, 0, 6},         {Kind::lowShelf, 100, 6, 24000, 0},
        {Kind::highShelf, 9000, -4, 24000, -4}, {Kind::highShelf, 9000, -4, 0, 0},
        {Kind::peak, 250, 0, 250, 0},           {Kind::lowShelf, 100, 0, 100, 0},
    };
    for (const auto& c : cases) {
        // At this quality the low and high pass have a gain of 0.7071 at their corner, which is
        // -3.01 dB.
        const DSP::Biquad q(c.kind, c.frequency, 0.7071, c.gainDb, DSP::sampleRate);
        const double db = responseDb(q, c.probeHz);
        if (c.expectedDb <= -300) {
            EXPECT_LT(db, -100) << caseName(c.kind);
        } else {
            EXPECT_NEAR(db, c.expectedDb, 0.02) << caseName(c.kind) << " at " << c.probeHz;
        }
    }
}

// The upper limit is 0.49 * 48000 = 23520 Hz, just under half the rate.
TEST(DSPTest, BiquadFrequencyIsHeldBetween10HzAnd049OfTheRate) {
    auto coeffs = [](double f) { return DSP::Biquad(Kind::lowPass, f, 0.707, 0, DSP::sampleRate); };
    EXPECT_EQ(coeffs(2), coeffs(10));
    EXPECT_EQ(coeffs(30000), coeffs(23520));
    EXPECT_NE(coeffs(20000), coeffs(23520));
}

// The second run must start from the z1 and z2 left by the first. A reset between them would
// change the output from sample 400 on.
TEST(DSPTest, BiquadStepAndStateCarryOverBetweenRuns) {
    DSP::Biquad q(Kind::peak, 1200, 1.1, 6, DSP::sampleRate);
    const DSP::Biquad fresh = q;
    DSP::Biquad byHand = q;
    std::vector<float> whole = noise(1000, 0.5);
    std::vector<float> first(whole.begin(), whole.begin() + 400);
    std::vector<float> second(whole.begin() + 400, whole.end());
    std::vector<float> expected;
    for (float x : whole) {
        expected.push_back(static_cast<float>(byHand.process(static_cast<double>(x))));
    }
    q.run(first);
    q.run(second);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, expected);

    // y = b0 x + z1; z1 = b1 x - a1 y + z2; z2 = b2 x - a2 y.
    DSP::Biquad step = fresh;
    const double y0 = step.process(1);
    EXPECT_DOUBLE_EQ(y0, fresh.b0);
    EXPECT_DOUBLE_EQ(step.z1, fresh.b1 - fresh.a1 * y0);
    EXPECT_DOUBLE_EQ(step.z2, fresh.b2 - fresh.a2 * y0);
}

// Corners of exactly 15 and 19000 Hz count as open, and so do NaN corners. The exact comparison
// rules out even a very mild filter, while 15.5 Hz already applies one.
TEST(DSPTest, ToneWithAFlatEqualiserAndOpenCornersLeavesTheBufferAlone) {
    const std::vector<float> input = noise(4800, 0.5);
    for (const auto& eq : {Equalizer::flat(), Equalizer{}, Equalizer{{}}}) {
        std::vector<float> b = input;
        DSP::tone(b, eq, 15, 19000);
        EXPECT_EQ(b, input);
    }
    std::vector<float> nan = input;
    DSP::tone(nan, Equalizer::flat(), std::nan(""), std::nan(""));
    EXPECT_EQ(nan, input);
    std::vector<float> hp = input;
    DSP::tone(hp, Equalizer::flat(), 15.5, 19000);
    EXPECT_NE(hp, input);
}

// The match is bit for bit, so the order of the stages counts: another order has the same response
// but rounds differently. Clack at 0 dB has no stage in the expected chain.
TEST(DSPTest, ToneRunsHighPassBandsAndLowPassInOrder) {
    using Band = Equalizer::Band;
    const std::vector<float> input = noise(4800, 0.5);
    Equalizer eq;
    eq.gains = {
        {Band::bass, 3}, {Band::body, -2}, {Band::clack, 0}, {Band::click, 4}, {Band::air, -5}};
    std::vector<float> b = input;
    DSP::tone(b, eq, 120, 8000);

    std::vector<float> expected = input;
    // Each filter is copied into q because run changes its state and the elements of a braced list
    // are const.
    for (DSP::Biquad q : {DSP::Biquad(Kind::highPass, 120, 0.707, 0, DSP::sampleRate),
                          DSP::Biquad(Kind::lowShelf, 100, 0.707, 3, DSP::sampleRate),
                          DSP::Biquad(Kind::peak, 250, 1.1, -2, DSP::sampleRate),
                          DSP::Biquad(Kind::peak, 3500, 1.1, 4, DSP::sampleRate),
                          DSP::Biquad(Kind::highShelf, 9000, 0.707, -5, DSP::sampleRate),
                          DSP::Biquad(Kind::lowPass, 8000, 0.707, 0, DSP::sampleRate)}) {
        q.run(expected);
    }
    EXPECT_EQ(b, expected);

    // A band that is absent sounds like a band at 0 dB.
    Equalizer missing = eq;
    missing.gains.erase(Band::clack);
    std::vector<float> m = input;
    DSP::tone(m, missing, 120, 8000);
    EXPECT_EQ(m, b);
}

TEST(DSPTest, TransientRaisesTheAttackOfAClickAndZeroLeavesItAlone) {
    std::vector<float> click(2400, 0.0f);
    std::fill(click.begin() + 480, click.end(), 0.5f);
    std::vector<float> same = click;
    DSP::transient(same, 0, 0);
    EXPECT_EQ(same, click);

    std::vector<float> raised = click;
    DSP::transient(raised, 6, 0);
    // Measured 48 samples, or 1 ms, after the step. A rise of 6 dB is a factor of about 1.995, so
    // the sample goes from 0.5 to nearly 1.
    const double db = 20 * std::log10(static_cast<double>(raised[480 + 48] / click[480 + 48]));
    EXPECT_GT(db, 5);
    EXPECT_LE(db, 6.03);
    // Long after the attack the two followers meet and the gain returns to 1.
    EXPECT_NEAR(raised.back() / click.back(), 1, 0.1);
}

TEST(DSPTest, BodyAddsThreeDecaysOfRingOutScaledToTheInputPeak) {
    std::vector<float> input = {0, 0.8f, -0.5f, 0.3f, 0, 0, 0.1f, 0, 0, 0};
    std::vector<float> b = input;
    DSP::body(b, {DSP::Mode(480, 40, -2)}, 1);
    // The tail is three decays long: 40 ms is 1920 samples, and 10 + 3 * 1920 = 5770.
    ASSERT_EQ(b.size(), 5770u);
    input.resize(b.size(), 0.0f);
    double added = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        added =
            std::max(added, std::fabs(static_cast<double>(b[i]) - static_cast<double>(input[i])));
    }
    // The added sound peaks at mix times the input peak, 1 * 0.8, even though the only mode is
    // given a level of -2.
    EXPECT_NEAR(added, 0.8, 1e-6);

    // The longest decay sets the tail.
    std::vector<float> two(10, 0.5f);
    DSP::body(two, {DSP::Mode(480, 10, -2), DSP::Mode(900, 60, -4)}, 0.5);
    EXPECT_EQ(two.size(), 10u + 3 * 2880u);

    // Without modes or mix the buffer must not even grow, since the comparison includes the
    // length.
    for (const auto& [modes, mix] : {std::pair{std::vector<DSP::Mode>{}, 1.0},
                                     std::pair{std::vector{DSP::Mode(480, 40, -2)}, 0.0}}) {
        std::vector<float> same(10, 0.5f);
        DSP::body(same, modes, mix);
        EXPECT_EQ(same, std::vector<float>(10, 0.5f));
    }
}

TEST(DSPTest, DampingStartsAtItsTimeAndDecaysTheTail) {
    const std::vector<float> input = noise(24000, 0.5);
    std::vector<float> b = input;
    DSP::damping(b, 0.5, 12);
    // Damping starts at sample 576, yet that sample is unchanged too because the fade weight there
    // is still 0, hence 577 equal samples.
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + 577, input.begin()));
    EXPECT_NE(b[600], input[600]);
    EXPECT_LT(rmsOf(b, 20000, 24000), 0.01 * rmsOf(input, 20000, 24000));

    // Against the formula with one exp per sample, from a negative start too.
    for (const auto& [amount, startMs] : {std::pair{0.5, 12.0}, std::pair{1.7, -3.0}}) {
        std::vector<float> got = input;
        DSP::damping(got, amount, startMs);
        // An amount of 1.7 acts as 1: the low pass falls to 20000 * 0.1 = 2000 Hz and tau to 8 ms,
        // or 384 samples.
        const double a = std::min(1.0, amount);
        const double p = std::exp(-2 * std::numbers::pi * 20000 * std::pow(0.1, a) / 48000);
        const double tau = (200 - 192 * a) / 1000 * 48000;
        const auto start = static_cast<std::int64_t>(startMs * 48);
        double lp = 0;
        for (std::int64_t i = 0; i < std::ssize(input); ++i) {
            const double x = static_cast<double>(input[static_cast<std::size_t>(i)]);
            const std::int64_t m = i - start;
            double expected = x;
            // Before the start the filter memory follows the input, so filtering sets out from the
            // last dry sample. With a start of -144 this branch is not reached and the memory
            // begins at 0.
            if (m < 0) {
                lp = x;
            } else {
                lp = lp + (x - lp) * (1 - p);
                // The damped sound replaces the dry one over 96 samples, or 2 ms, which avoids a
                // jump. From a start of -144 the fade is already complete at sample 0.
                const double fade = std::min(1.0, static_cast<double>(m) / 96);
                expected = lp * std::exp(-static_cast<double>(m) / tau) * fade + x * (1 - fade);
            }
            ASSERT_NEAR(got[static_cast<std::size_t>(i)], expected, 1e-7) << i;
        }
    }

    std::vector<float> none = input;
    DSP::damping(none, 0, 12);
    EXPECT_EQ(none, input);
}

TEST(DSPTest, DriveKeepsFullScaleAtFullScale) {
    std::vector<float> ones(100, 1.0f);
    DSP::drive(ones, 0.7);
    for (std::size_t i = 1; i < ones.size(); ++i) {
        EXPECT_EQ(ones[i], 1.0f);
    }
    std::vector<float> soft(100, 0.2f);
    DSP::drive(soft, 0.7);
    EXPECT_GT(soft[50], 0.2f);
    std::vector<float> untouched(100, 0.2f);
    DSP::drive(untouched, 0);
    EXPECT_EQ(untouched, std::vector<float>(100, 0.2f));
}

// The RMS covers the first 1920 samples, or 40 ms, and -21 dB is 10^(-21/20) = 0.0891. The noise
// then peaks near 0.154, well below the -2 dB ceiling of 0.794.
TEST(DSPTest, LevelSetsTheEarlyRmsUnlessThePeakWouldPassTheCeiling) {
    std::vector<float> b = noise(4800, 0.01f);
    DSP::level(b, -21, -2);
    EXPECT_NEAR(rmsOf(b, 0, 1920), 0.0891, 0.0005);

    std::vector<float> capped = noise(4800, 0.01f);
    // A ceiling of -20 dB is a peak of 0.1, so the peak sets the gain and the RMS stays short of
    // its target.
    DSP::level(capped, -21, -20);
    EXPECT_NEAR(peakOf(capped), 0.1, 1e-6);
    EXPECT_LT(rmsOf(capped, 0, 1920), 0.08);

    // Near-silence is left alone; reaching the target would take a gain of almost nine million.
    std::vector<float> quiet(4800, 1e-8f);
    DSP::level(quiet, -21, -2);
    EXPECT_EQ(quiet, std::vector<float>(4800, 1e-8f));
}

// The floor is relative to the peak: 60 dB under 1 is 0.001, so the 1e-4 filling is quiet and
// sample 100 is the last loud one. The length is 100 + 192 samples.
TEST(DSPTest, TrimTailKeeps4msAfterTheLastLoudSampleAndFadesToZero) {
    std::vector<float> b(1000, 1e-4f);
    b[0] = 1;
    b[100] = 0.5f;
    DSP::trimTail(b, -60);
    ASSERT_EQ(b.size(), 292u);
    EXPECT_EQ(b.back(), 0.0f);
    // Counted back from the end, the sample 50 places away keeps 50 / 97 of its value.
    EXPECT_FLOAT_EQ(b[291 - 50], 1e-4f * 50.0f / 97.0f);
    EXPECT_EQ(b[100], 0.5f);

    // Only the factor is rounded to 32 bits: a sample at the 32-bit product of peak and
    // factor lies above the exact product, so it is still loud.
    const float factor = static_cast<float>(std::pow(10.0, -60.0 / 20));
    std::vector<float> edge(1000, 0.0f);
    edge[0] = 0.7f;
    edge[100] = 0.7f * factor;
    ASSERT_GT(static_cast<double>(edge[100]),
              static_cast<double>(edge[0]) * static_cast<double>(factor));
    DSP::trimTail(edge, -60);
    EXPECT_EQ(edge.size(), 292u);

    // Neither case has a loud sample: silence has none, and at 0 dB the threshold is the peak
    // itself, which a sample must exceed, not just reach.
    for (double floorDb : {-60.0, 0.0}) {
        std::vector<float> gone = floorDb < 0 ? std::vector<float>(500, 0.0f) : noise(500, 0.5);
        DSP::trimTail(gone, floorDb);
        EXPECT_TRUE(gone.empty()) << floorDb;
    }
}

// The magnitude is compared and equality counts: with a peak of 1, -0.29 falls short and -0.3 at
// index 3 is the onset.
TEST(DSPTest, OnsetIsTheFirstSampleAtThreeTenthsOfThePeak) {
    EXPECT_EQ(DSP::onset({}), 0);
    EXPECT_EQ(DSP::onset(std::vector<float>(10, 0.0f)), 0);
    EXPECT_EQ(DSP::onset({0, 0.1f, -0.29f, -0.3f, 1, 0.3f}), 3);
}

// The shift is in semitones. Up 12 takes every second sample; down 12 reads in half steps, so odd
// outputs are the mean of two neighbours.
TEST(DSPTest, ResampleShiftsByOctavesWithTheRightLengthsAndValues) {
    std::vector<float> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) / 1000.0f;
    }
    const std::vector<float> up = DSP::resample(ramp, 12);
    ASSERT_EQ(up.size(), 500u);
    for (std::size_t i = 0; i < up.size(); ++i) {
        ASSERT_EQ(up[i], ramp[2 * i]);
    }
    const std::vector<float> down = DSP::resample(ramp, -12);
    ASSERT_EQ(down.size(), 2000u);
    EXPECT_EQ(down[200], ramp[100]);
    EXPECT_FLOAT_EQ(down[201], (ramp[100] + ramp[101]) / 2);
    EXPECT_EQ(DSP::resample(ramp, 0), ramp);
    // A lone sample is returned as it is, although 1 / 1.498 would truncate to a length of 0.
    EXPECT_EQ(DSP::resample({0.5f}, 7), std::vector<float>{0.5f});
    EXPECT_EQ(DSP::resample(ramp, 7).size(), static_cast<std::size_t>(1000 / std::exp2(7.0 / 12)));
}

TEST(DSPTest, ValuesOutsideTheCallersDomainsDoNotFail) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<float> b(100, 0.25f);
    // A decay that is NaN, negative or infinite must add no tail, as no usable length follows from
    // it.
    DSP::body(b, {DSP::Mode(480, nan, -2), DSP::Mode(480, -40, -2), DSP::Mode(480, inf, 0)}, 1);
    EXPECT_EQ(b.size(), 100u);
    std::vector<float> d(100, 0.25f);
    DSP::damping(d, 1, nan);
    DSP::damping(d, 1, -inf);
    DSP::damping(d, 1, inf);
    EXPECT_EQ(d.size(), 100u);
    // NaN never equals itself, so this also requires that body left no NaN in b.
    EXPECT_EQ(DSP::resample(b, nan), b);
    EXPECT_TRUE(DSP::resample(b, 20000).empty());
    EXPECT_TRUE(DSP::resample(b, -20000).empty());
}

} // namespace
} // namespace tessul
