#include "core/SamplerCore.h"
#include "core/Latency.h"
#include "rt/TessulRT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace tessul {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// With a constant of 1 the output of a single voice is its gain times its fade, so envelopes can
// be read straight from the rendered frames.
std::vector<float> constant(std::size_t frames, float value = 1.0f) {
    return std::vector<float>(frames, value);
}

std::vector<float> impulse(std::size_t frames) {
    std::vector<float> out(frames, 0.0f);
    out[0] = 1.0f;
    return out;
}

// Only borrows the buffer: the vector must stay alive and must not reallocate while a voice made
// from it is queued or playing.
Sample sampleOf(const std::vector<float>& buffer) {
    return {buffer.data(), static_cast<std::int64_t>(buffer.size())};
}

// Each test gets a core of its own, so slot numbers and counters start from nothing. Tests that
// compare several cases from a clean state build further cores themselves.
class SamplerCoreTest : public ::testing::Test {
protected:
    SamplerCore core{48000, 512};
    std::vector<float> left;
    std::vector<float> right;

    // Renders into buffers full of junk, so that a missed clear shows.
    void render(std::int64_t frames, std::uint64_t nowNanos = 0) {
        left.assign(static_cast<std::size_t>(frames), 7.0f);
        right.assign(static_cast<std::size_t>(frames), 7.0f);
        core.render(frames, left.data(), right.data(), nowNanos);
    }

    // The default event time of 0 means that no latency is recorded, so ordinary starts leave the
    // shared figures alone.
    bool play(const std::vector<float>& buffer, float gain = 1, float pan = 0, float rate = 1,
              std::uint64_t eventNanos = 0, VoiceStage stage = VoiceStage::none) {
        return core.play(sampleOf(buffer), gain, pan, rate, eventNanos, stage);
    }

    // Takes the state to test as a member function pointer and asks every slot. A voice being
    // stolen counts as fading and no longer as active, so the sum of both counts is the number of
    // voices still held.
    int count(bool (SamplerCore::Voice::*state)() const noexcept) const {
        int n = 0;
        for (int i = 0; i < SamplerCore::slotCount; ++i) {
            n += (core.slot(i).*state)() ? 1 : 0;
        }
        return n;
    }
    int active() const { return count(&SamplerCore::Voice::active); }
    int fading() const { return count(&SamplerCore::Voice::fading); }
};

TEST_F(SamplerCoreTest, PanLawKeepsTheCentreAndGivesSqrtTwoAtTheSides) {
    struct Case {
        float pan;
        double left;
        double right;
    };
    // The gain under test is 0.5, so a hard side gives 0.5 x 1.41421 = 0.70711. Pan 0.5 turns the
    // angle to 3/8 pi: left 0.70711 x 0.38268 = 0.2706, right 0.70711 x 0.92388 = 0.6533. Pans
    // beyond the sides are clamped, and a NaN pan plays from the centre.
    const double side = 0.5 * std::numbers::sqrt2;
    const Case cases[] = {
        {0.0f, 0.5, 0.5},
        {-1.0f, side, 0.0},
        {1.0f, 0.0, side},
        {-3.0f, side, 0.0},
        {3.0f, 0.0, side},
        {nan, 0.5, 0.5},
        {0.5f, side * std::cos(3 * std::numbers::pi / 8),
         side * std::sin(3 * std::numbers::pi / 8)},
    };
    for (const Case& c : cases) {
        const auto [l, r] = SamplerCore::ears(0.5f, c.pan);
        EXPECT_NEAR(l, c.left, 1e-7) << "pan " << c.pan;
        EXPECT_NEAR(r, c.right, 1e-7) << "pan " << c.pan;
    }
    // At the centre the gain must come through without any rounding, so this check is exact where
    // the others allow 1e-7.
    EXPECT_EQ(SamplerCore::ears(0.5f, 0.0f), std::make_pair(0.5f, 0.5f));
}

TEST_F(SamplerCoreTest, VoiceAddsTheSampleScaledByThePanGains) {
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // Runs from -0.3 to 0.69 with a different value in each frame, so a read that is off by
        // one frame or loses the sign fails.
        ramp[i] = 0.01f * static_cast<float>(i) - 0.3f;
    }
    struct Case {
        float pan;
        float leftScale;
        float rightScale;
    };
    const auto side = static_cast<float>(std::numbers::sqrt2);
    for (const Case c : {Case{0, 1, 1}, Case{-1, side, 0}, Case{-3, side, 0}}) {
        SamplerCore fresh(48000, 512);
        std::vector<float> l(128, 7.0f);
        std::vector<float> r(128, 7.0f);
        fresh.play(sampleOf(ramp), 1.0f, c.pan, 1.0f, 0, VoiceStage::none);
        fresh.render(128, l.data(), r.data(), 0);
        for (std::size_t i = 0; i < 99; ++i) {
            ASSERT_FLOAT_EQ(l[i], ramp[i] * c.leftScale) << "pan " << c.pan << " frame " << i;
            ASSERT_FLOAT_EQ(r[i], ramp[i] * c.rightScale) << "pan " << c.pan << " frame " << i;
        }
        // The 100-frame ramp sounds for 99 frames. The remaining 29 must be exactly zero although
        // the buffers came in filled with 7, so the render has to clear them itself.
        for (std::size_t i = 99; i < 128; ++i) {
            ASSERT_EQ(l[i], 0.0f) << i;
            ASSERT_EQ(r[i], 0.0f) << i;
        }
    }
}

// Frames that sound before a voice ends: the last frame is only ever an
// interpolation partner, and rates that would never reach the end start nothing.
TEST_F(SamplerCoreTest, VoiceLengthFollowsSampleLengthAndRate) {
    // A voice sounds while frame x rate is below length - 1. For 100 frames at rate 2 that is
    // frame x 2 < 99, so frames 0 to 49 sound, 50 in all; at rate 0.5 it is 198.
    struct Case {
        std::size_t length;
        float rate;
        int sounding;
    };
    const Case cases[] = {
        {100, 1.0f, 99}, {100, 2.0f, 50}, {100, 0.5f, 198}, {2, 1.0f, 1},
        {1, 1.0f, 0},    {0, 1.0f, 0},    {100, 0.0f, 0},   {100, -1.0f, 0},
        {100, nan, 0},   {100, inf, 0},   {100, -inf, 0},
    };
    std::int64_t started = 0;
    std::int64_t rendered = 0;
    for (const Case& c : cases) {
        const std::vector<float> dc = constant(c.length);
        play(dc, 1.0f, 0.0f, c.rate);
        // Longer than the longest case of 198 frames, so each voice is over before the next case
        // begins and the frames counted belong to one voice only.
        render(300);
        rendered += 300;
        started += c.sounding > 0 ? 1 : 0;
        int sounding = 0;
        for (float v : left) {
            sounding += v != 0.0f ? 1 : 0;
        }
        EXPECT_EQ(sounding, c.sounding) << "length " << c.length << " rate " << c.rate;
        EXPECT_EQ(active(), 0) << "length " << c.length << " rate " << c.rate;
        // A start that cannot sound is not counted either, so the counter moves only for the four
        // cases with a positive length of sound.
        EXPECT_EQ(core.keysStarted(), started);
    }
    EXPECT_EQ(core.framesRendered(), rendered);
}

TEST_F(SamplerCoreTest, LatencyIsRecordedPerKeyEventBeforeTheBuffer) {
    enum class Kind { good, noData, oneFrame, badRate };
    // The latency is the difference in whole microseconds, rounded down: 3,500,999 - 1,000,000 =
    // 2,500,999 ns gives 2500. Nothing is recorded when either time is 0 or when the event is not
    // earlier than the buffer. A start that makes no sound is measured all the same. A difference
    // too large for 32 bits stays at the highest value, 4294967295.
    struct Case {
        Kind kind;
        std::uint64_t eventNanos;
        std::uint64_t nowNanos;
        std::uint32_t count;
        std::uint32_t micros;
    };
    const std::uint64_t farFuture = 5'000'000'000'000'000'000ull;
    const Case cases[] = {
        {Kind::good, 0, 5'000'000, 0, 0},
        {Kind::good, 1'000'000, 1'000'000, 0, 0},
        {Kind::good, 2'000'000, 1'000'000, 0, 0},
        {Kind::good, 1'000'000, 0, 0, 0},
        {Kind::good, 1'000'000, 3'500'999, 1, 2500},
        {Kind::noData, 1'000, 1'000'000, 1, 999},
        {Kind::oneFrame, 1'000, 2'000'000, 1, 1999},
        {Kind::badRate, 1'000, 3'000'000, 1, 2999},
        {Kind::good, 1, farFuture, 1, 4294967295u},
    };
    const std::vector<float> dc = constant(64);
    const std::vector<float> one = constant(1);
    for (const Case& c : cases) {
        // After the reset both figures are 0, which is what the cases without a measurement expect
        // to find.
        Latency::reset();
        switch (c.kind) {
        case Kind::good:
            play(dc, 1, 0, 1, c.eventNanos);
            break;
        case Kind::noData:
            core.play(Sample{}, 1, 0, 1, c.eventNanos, VoiceStage::none);
            break;
        case Kind::oneFrame:
            play(one, 1, 0, 1, c.eventNanos);
            break;
        case Kind::badRate:
            play(dc, 1, 0, nan, c.eventNanos);
            break;
        }
        render(16, c.nowNanos);
        EXPECT_EQ(tessul_latency_count(), c.count) << c.eventNanos << " -> " << c.nowNanos;
        EXPECT_EQ(tessul_latency_last(), c.micros) << c.eventNanos << " -> " << c.nowNanos;
    }
    Latency::reset();
}

TEST_F(SamplerCoreTest, FortyNinthVoicePushesTheOldestIntoAQuarterCosineFade) {
    ASSERT_EQ(core.fadeFrames(), 288);
    const std::vector<float> dc = constant(20000);
    play(dc, 1.0f); // the oldest, and the only one heard
    // The other voices are silent but still occupy their slots, so the output is the fade of the
    // oldest voice alone.
    for (int i = 1; i < SamplerCore::maxVoices; ++i) {
        play(dc, 0.0f);
    }
    // Takes all 48 starts from the queue before the extra one arrives, so the pool is exactly full
    // and nothing fades yet.
    render(16);
    ASSERT_EQ(active(), 48);
    ASSERT_EQ(fading(), 0);

    play(dc, 0.0f);
    render(288);
    EXPECT_EQ(active(), 48);
    // The new voice goes to the free slot 48, because the voice it displaces still needs slot 0
    // for its fade.
    EXPECT_TRUE(core.slot(48).active());
    EXPECT_TRUE(core.slot(0).fading());
    // The fade has been used up to its last frame, but the slot still counts as fading. It is
    // given free by the next render, which the single frame below shows.
    EXPECT_EQ(core.slot(0).fadeLeft, 0);
    for (int i = 0; i < 288; ++i) {
        // The first fade frame still has full level: frame 0 gives cos(0) = 1, frame 144 gives
        // cos(pi/4) = 0.7071 and frame 287 about 0.0055.
        const double expected = std::cos((1.0 - (288.0 - i) / 288.0) * std::numbers::pi / 2);
        ASSERT_FLOAT_EQ(left[static_cast<std::size_t>(i)], static_cast<float>(expected)) << i;
    }

    render(1);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(core.slot(0).data, nullptr);
    EXPECT_EQ(active(), 48);
    EXPECT_EQ(fading(), 0);
}

// Slot 0 holds a younger voice than slot 1, so slot 1 is put to fading first and has
// the fewest fade frames left although slot 0 is the lowest fading slot; with no
// frames rendered between the steals every fade is equally long and the lowest slot
// goes.
TEST(SamplerCoreReplacementTest, FullPoolReplacesTheFadingVoiceWithFewestFramesLeft) {
    struct Case {
        std::int64_t gap; // frames rendered after each of the eight steals
        int replaced;
        std::int64_t slot1FadeLeft;
    };
    const std::vector<float> dc = constant(20000);
    const std::vector<float> two = constant(2);
    // With a gap of 10, slot 1 has faded through all eight gaps and has 288 - 80 = 208 frames
    // left, while slot 0, stolen one step later, has 218. With a gap of 0 both still have 288 and
    // the lower number decides.
    for (const Case c : {Case{10, 1, 208}, Case{0, 0, 288}}) {
        SamplerCore core(48000, 512);
        std::vector<float> l(16);
        std::vector<float> r(16);
        auto play = [&](const std::vector<float>& buffer) {
            ASSERT_TRUE(core.play(sampleOf(buffer), 1.0f, 0.0f, 1.0f, 0, VoiceStage::none));
        };
        auto render = [&](std::int64_t frames) {
            l.assign(static_cast<std::size_t>(frames), 0.0f);
            r.assign(l.size(), 0.0f);
            core.render(frames, l.data(), r.data(), 0);
        };
        play(two); // slot 0, over after one frame
        play(dc);  // slot 1: the oldest voice from now on
        // The two-frame sample sounds for one frame, so after two frames slot 0 is free again and
        // the next start takes it.
        render(2);
        ASSERT_EQ(core.slot(0).data, nullptr);
        for (int i = 0; i < SamplerCore::maxVoices - 1; ++i) {
            play(dc); // slot 0, then slots 2-47
        }
        render(1);
        // Eight steals: slot 1, slot 0, then slots 2-7 fade; slots 48-55 fill up.
        for (int k = 0; k < 8; ++k) {
            play(dc);
            // Also needed when the gap is 0: a render of no frames still takes the start from the
            // queue, so each steal is complete before the next start.
            render(c.gap);
        }
        ASSERT_EQ(core.slot(1).fadeLeft, c.slot1FadeLeft) << "gap " << c.gap;
        ASSERT_EQ(core.slot(0).fadeLeft, c.slot1FadeLeft + c.gap) << "gap " << c.gap;
        for (int i = 0; i < SamplerCore::slotCount; ++i) {
            ASSERT_NE(core.slot(i).data, nullptr) << "slot " << i;
        }

        play(dc);
        // Starts the voice without mixing a frame, so its position can be checked at exactly 0 and
        // the fades are not shortened.
        render(0);
        const SamplerCore::Voice& v = core.slot(c.replaced);
        EXPECT_TRUE(v.active()) << "gap " << c.gap;
        // Starts are numbered from 1: two at first, 47 to fill the pool, eight steals and this one
        // make 58.
        EXPECT_EQ(v.order, 58u) << "gap " << c.gap;
        EXPECT_EQ(v.position, 0.0) << "gap " << c.gap;
        // The two candidates are slots 0 and 1, so 1 - replaced is the one that was spared and
        // must go on fading.
        EXPECT_TRUE(core.slot(1 - c.replaced).fading()) << "gap " << c.gap;
        // The oldest active voice is put to fading first, and is itself a candidate.
        EXPECT_EQ(core.slot(8).fadeLeft, 288) << "gap " << c.gap;
        EXPECT_EQ(core.keysStarted(), 58) << "gap " << c.gap;
    }
}

// However starts and renders interleave, no more than 48 voices are active and no
// start is ever dropped, because a busy pool always holds a fading voice.
TEST_F(SamplerCoreTest, ChurnNeverExceedsFortyEightActiveOrDropsAStart) {
    std::mt19937 random(7);
    std::vector<std::vector<float>> samples;
    // Mixes samples that end within a few renders with ones that outlast many rounds, so slots
    // become free by natural ends as well as by steals.
    for (std::size_t length : {50u, 300u, 1000u, 5000u, 40000u}) {
        samples.push_back(constant(length, 0.01f));
    }
    std::int64_t played = 0;
    for (int round = 0; round < 400; ++round) {
        // Up to 19 starts can fall into one render, more than the eight slots beyond the 48 active
        // voices. Fading voices must then be replaced within a single render.
        const int starts = static_cast<int>(random() % 20);
        for (int s = 0; s < starts; ++s) {
            ASSERT_TRUE(play(samples[random() % samples.size()], 1.0f, 0.0f,
                             0.5f + static_cast<float>(random() % 100) / 50.0f));
            ++played;
        }
        render(static_cast<std::int64_t>(random() % 200));
        ASSERT_LE(active(), 48) << "round " << round;
        // Compared with the number of accepted starts after each render: a start lost for want of
        // a slot would leave the counter behind.
        ASSERT_EQ(core.keysStarted(), played) << "round " << round;
    }
}

// A quadratic tells this interpolation from a linear one: halfway between two frames a straight
// line is off by 0.25 / 64 = 0.0039, far above the tolerance of 1e-4.
TEST_F(SamplerCoreTest, CatmullRomReproducesAQuadratic) {
    std::vector<float> square(64);
    for (std::size_t k = 0; k < square.size(); ++k) {
        square[k] = static_cast<float>(k * k) / 64.0f;
    }
    // At rate 0.25 output frame i reads position i / 4, so three of four frames fall between
    // sample frames and really test the interpolation.
    play(square, 1.0f, 0.0f, 0.25f);
    render(256);
    // Positions 1 ... 61 have all four neighbours inside the sample.
    for (std::size_t i = 4; i < 244; ++i) {
        const double x = 0.25 * static_cast<double>(i);
        ASSERT_NEAR(left[i], x * x / 64.0, 1e-4) << "position " << x;
    }
}

TEST_F(SamplerCoreTest, FarEarLagsBehindAndIsSmoothed) {
    // The delay is given in frames, and a far ear of 1 delays the left channel, 2 the right. The
    // lowpass value is the share of the previous output that is kept: with 0.5 a constant of 1
    // arrives as 0.5, then 0.75.
    struct Case {
        float itd;
        float lowpass;
        std::int32_t farEar;
        std::size_t frame;
        float left;
        float right;
    };
    // In the last case frame 10 reads position -0.5. The four neighbours are 0, 1, 1, 1, since
    // frames before the sample count as silence, and the cubic at t = -0.5 gives 0.5 x (2 - 0.5 -
    // 0.5 - 0.125) = 0.4375.
    const Case cases[] = {
        {10.0f, 0.0f, 1, 0, 0.0f, 1.0f},
        {10.0f, 0.0f, 1, 9, 0.0f, 1.0f},
        {10.0f, 0.0f, 1, 10, 1.0f, 1.0f},
        {10.0f, 0.5f, 1, 10, 0.5f, 1.0f},
        {10.0f, 0.5f, 1, 11, 0.75f, 1.0f},
        {10.0f, 0.0f, 2, 9, 1.0f, 0.0f},
        {10.0f, 0.0f, 2, 10, 1.0f, 1.0f},
        // Truncation toward zero: the read at -0.5 uses frames -1 ... 2 with t = -0.5.
        {10.5f, 0.0f, 1, 10, 0.4375f, 1.0f},
    };
    const std::vector<float> dc = constant(100);
    for (const Case& c : cases) {
        SamplerCore fresh(48000, 512);
        std::vector<float> l(64);
        std::vector<float> r(64);
        fresh.play(sampleOf(dc), 1.0f, 0.0f, 1.0f, 0, VoiceStage{c.itd, c.lowpass, c.farEar});
        fresh.render(64, l.data(), r.data(), 0);
        EXPECT_FLOAT_EQ(l[c.frame], c.left) << "itd " << c.itd << " lowpass " << c.lowpass
                                            << " far " << c.farEar << " frame " << c.frame;
        EXPECT_FLOAT_EQ(r[c.frame], c.right) << "itd " << c.itd << " lowpass " << c.lowpass
                                             << " far " << c.farEar << " frame " << c.frame;
    }
}

// An impulse returns at 120 and 264 frames, through each tap's one-pole smoothing,
// wherever the delay line's write index stands (also just below its wrap).
TEST_F(SamplerCoreTest, ReflectionTapsAnImpulseAt120And264Frames) {
    const std::vector<float> click = impulse(600);
    for (const std::int64_t preroll : {0, 1000, 1023}) {
        for (const double r : {0.0, 0.5}) {
            SamplerCore fresh(48000, 512);
            fresh.setReflection(static_cast<float>(r));
            std::vector<float> l(static_cast<std::size_t>(preroll) + 600);
            std::vector<float> rr(l.size());
            // Moves the delay line on by the preroll with nothing playing, so only its write index
            // differs between the runs and the expected output stays the same.
            fresh.render(preroll, l.data(), rr.data(), 0);
            fresh.play(sampleOf(click), 1.0f, 0.0f, 1.0f, 0, VoiceStage::none);
            float* outL = l.data() + preroll;
            float* outR = rr.data() + preroll;
            fresh.render(600, outL, outR, 0);

            ASSERT_EQ(outL[0], 1.0f);
            for (int i = 1; i < 599; ++i) {
                // Each tap follows its input by a fixed share, 0.35 for the first and 0.245 for
                // the second, and decays by the rest. At level 0.5, frame 120 has 0.35 x 0.5 =
                // 0.175 on the left and 0.9 times that, 0.1575, on the right. At level 0 only the
                // dry click may be heard.
                const double s1 = i >= 120 ? 0.35 * std::pow(0.65, i - 120) : 0.0;
                const double s2 = i >= 264 ? 0.245 * std::pow(1 - 0.245, i - 264) : 0.0;
                ASSERT_NEAR(outL[i], (s1 + 0.6 * s2) * r, 1e-6)
                    << "preroll " << preroll << " r " << r << " frame " << i;
                ASSERT_NEAR(outR[i], (0.9 * s1 + 0.7 * s2) * r, 1e-6)
                    << "preroll " << preroll << " r " << r << " frame " << i;
            }
        }
    }
}

TEST_F(SamplerCoreTest, ReflectionStatesHoldWhileTheLevelIsZero) {
    core.setReflection(0.5f);
    const std::vector<float> click = impulse(400);
    play(click);
    render(130); // tap 1 has caught the impulse
    core.setReflection(0.0f);
    // Long enough for a tap that kept running to decay to nothing, so a level found afterwards can
    // only be a held state. The silence also covers frame 264, where the second tap would have met
    // the impulse, so only the first one contributes below.
    render(500);
    for (float v : left) {
        ASSERT_EQ(v, 0.0f);
    }
    core.setReflection(0.5f);
    render(1);
    // The first tap ran ten frames (0.35 x 0.65^9) and resumes from there.
    EXPECT_NEAR(left[0], 0.35 * std::pow(0.65, 10) * 0.5, 1e-6);
}

// A long sample or a very low rate would outlive the voice bank it plays from; no
// voice sounds for more than 2.5 s, and it leaves with the steal fade.
TEST_F(SamplerCoreTest, NoVoiceSoundsLongerThanTwoAndAHalfSeconds) {
    struct Case {
        std::size_t length;
        float rate;
    };
    // Uncapped, the first voice would sound for 199,999 frames and the second, at a thousandth of
    // the speed, for 999,000. The cap is therefore tested on output time, not on the position in
    // the sample.
    for (const Case c : {Case{200'000, 1.0f}, Case{1000, 0.001f}}) {
        SamplerCore fresh(48000, 512);
        const std::vector<float> dc = constant(c.length);
        fresh.play(sampleOf(dc), 1.0f, 0.0f, c.rate, 0, VoiceStage::none);
        std::vector<float> l(3 * 48000);
        std::vector<float> r(l.size());
        // In buffers of 480 the fade begins at frame 119,712, which is 192 frames into its buffer,
        // so the cap has to take effect in the middle of a render.
        for (std::size_t at = 0; at < l.size(); at += 480) {
            fresh.render(480, l.data() + at, r.data() + at, 0);
        }
        std::size_t lastSounding = 0;
        std::size_t sounding = 0;
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (l[i] != 0.0f) {
                ++sounding;
                lastSounding = i;
            }
        }
        // 2.5 s at 48 kHz are 120,000 frames. Together with the last index of 119,999 this count
        // proves that the voice sounds without a gap.
        EXPECT_EQ(sounding, 120'000u) << "rate " << c.rate;
        EXPECT_EQ(lastSounding, 119'999u) << "rate " << c.rate;
        // The 288 fade frames are part of the 120,000, so the last frame at full level is 120,000
        // - 288 - 1 = 119,711.
        EXPECT_EQ(l[119'711], 1.0f) << "rate " << c.rate;
        EXPECT_FLOAT_EQ(l[119'712 + 144], static_cast<float>(std::cos(0.5 * std::numbers::pi / 2)))
            << "rate " << c.rate;
        EXPECT_EQ(fresh.slot(0).data, nullptr);
    }
}

// A rebuilt output stream starts from nothing: the queued and playing voices of the
// old one may point into banks that are gone.
TEST_F(SamplerCoreTest, ResetForgetsQueuedAndPlayingVoices) {
    const std::vector<float> dc = constant(48000);
    ASSERT_TRUE(play(dc));
    render(64);
    ASSERT_EQ(active(), 1);
    core.setReflection(0.5f);
    for (int i = 0; i < 10; ++i) {
        // These starts carry an event time, so if one survived the reset the next render would
        // record a latency for it. They stay queued because nothing is rendered before the reset.
        ASSERT_TRUE(play(dc, 1, 0, 1, 1));
    }
    Latency::reset();

    core.reset();
    // Covers both reflection delays, 120 and 264 frames, so anything left in the delay line from
    // the 64 frames already played would come out here.
    render(512, 1'000'000'000);
    EXPECT_EQ(active() + fading(), 0);
    // The counter outlives the reset: it still holds the one voice that was started and gains
    // nothing from the ten that were only queued.
    EXPECT_EQ(core.keysStarted(), 1);
    EXPECT_EQ(Latency::count(), 0) << "a dropped start measures nothing";
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], 0.0f) << "frame " << i << ": a voice or its reflection lived on";
        ASSERT_EQ(right[i], 0.0f) << "frame " << i;
    }
    ASSERT_TRUE(play(dc));
    render(4);
    EXPECT_EQ(left[0], 1.0f) << "the queue works after the reset";
}

// Keys typed while a new stream is being built: those from the moment given to the
// reset on wait for the stream, older ones and untimed ones go; at the first render
// a start older than its limit is dropped too, and nothing of it is measured.
TEST_F(SamplerCoreTest, AResetKeepsRecentKeysForTheNextStartAndStaleOnesAreDropped) {
    const std::vector<float> dc = constant(48000);
    ASSERT_TRUE(play(dc, 1, 0, 1, 100));
    ASSERT_TRUE(play(dc, 1, 0, 1, 0));
    ASSERT_TRUE(play(dc, 1, 0, 1, 200));
    ASSERT_TRUE(play(dc, 1, 0, 1, 300));
    core.reset(200);
    ASSERT_TRUE(play(dc, 1, 0, 1, 400));
    ASSERT_TRUE(play(dc, 1, 0, 1, 0));
    Latency::reset();
    tessul_event started[8];
    ASSERT_EQ(core.startQueued(1000, started, 8, 250), 3);
    EXPECT_EQ(started[0].eventNanos, 300u) << "the kept start comes first";
    EXPECT_EQ(started[1].eventNanos, 400u);
    EXPECT_EQ(started[2].eventNanos, 0u) << "an untimed start is never stale";
    EXPECT_EQ(Latency::count(), 2);
    EXPECT_EQ(core.startQueued(1000, started, 8), 0) << "each start is taken once";
}

// The x86-64-v3 build of the mix against the generic one, frame by frame, on voices
// that go through every path: the far ear's first reads before the sample, the
// in-range run, the last frames, a steal fade, a replaced fading voice and the
// duration cap. Buffers of odd lengths end runs at every phase of the vector loop.
TEST(SamplerCoreBuildsTest, VectorAndGenericMixesAgreeWithinFloatRounding) {
    using Build = SamplerKernel::Build;
    // Asked before the build is selected, so a machine without these instructions skips the test
    // instead of failing it.
    if (!SamplerKernel::supported(Build::x86_64_v3)) {
        GTEST_SKIP() << "this machine does not run the x86-64-v3 build";
    }
    struct Case {
        const char* name;
        int voices;
        bool binaural;
        std::size_t length;
        std::int64_t frames; // rendered in all
    };
    // With 49 voices one is stolen. With 60 there are twelve steals: eight fill the spare slots
    // and four replace voices that already fade. In the last case 125,000 frames go past the cap
    // at 120,000, and the sample is long enough that none of its voices ends earlier.
    const Case cases[] = {
        {"binaural", 12, true, 3000, 4000},
        {"plain", 12, false, 3000, 4000},
        {"fading", 49, true, 20000, 2000},
        {"stolen", 60, true, 20000, 2000},
        {"at the 2.5 s cap", 3, true, 200'000, 125'000},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const std::int64_t buffers[] = {128, 77, 1, 300, 8, 13};
    for (const Case& c : cases) {
        std::vector<float> sample(c.length);
        for (float& v : sample) {
            v = noise(random);
        }
        SamplerCore generic(48000, 512);
        SamplerCore vector(48000, 512);
        ASSERT_TRUE(generic.setMixBuild(Build::generic));
        ASSERT_TRUE(vector.setMixBuild(Build::x86_64_v3));
        for (SamplerCore* core : {&generic, &vector}) {
            core->setReflection(0.3f);
            for (int i = 0; i < c.voices; ++i) {
                // Pans go from -1 to 1 in steps of a quarter, rates from 0.6 to 1.422 in seven
                // steps. Nine and seven share no factor, so pans and rates combine differently
                // from voice to voice.
                const float pan = static_cast<float>(i % 9 - 4) / 4.0f;
                const VoiceStage stage =
                    c.binaural ? VoiceStage::binaural(pan, 48000) : VoiceStage::none;
                const float rate = 0.6f + 0.137f * static_cast<float>(i % 7);
                core->play(sampleOf(sample), 1.0f / static_cast<float>(c.voices), pan, rate, 0,
                           stage);
            }
        }
        std::vector<float> out[4];
        double worst = 0;
        std::int64_t done = 0;
        // Both cores get the same sequence of buffer lengths, cut short at the end so that exactly
        // the stated number of frames is rendered.
        for (std::size_t b = 0; done < c.frames; ++b) {
            const std::int64_t n = std::min(buffers[b % std::size(buffers)], c.frames - done);
            for (auto& o : out) {
                o.assign(static_cast<std::size_t>(n), 7.0f);
            }
            generic.render(n, out[0].data(), out[1].data(), 0);
            vector.render(n, out[2].data(), out[3].data(), 0);
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                // Widened to double before subtracting, so the comparison adds no rounding of its
                // own to the difference it measures.
                worst = std::max({worst, std::fabs(double{out[0][i]} - double{out[2][i]}),
                                  std::fabs(double{out[1][i]} - double{out[3][i]})});
            }
            done += n;
        }
        EXPECT_LE(worst, 1e-6) << c.name;
        for (int i = 0; i < SamplerCore::slotCount; ++i) {
            const SamplerCore::Voice& g = generic.slot(i);
            const SamplerCore::Voice& v = vector.slot(i);
            // Which voice sits in a slot and how far it has come are counted in whole frames and
            // must agree exactly; only the fractional position may differ by rounding.
            EXPECT_EQ(g.data, v.data) << c.name << " slot " << i;
            EXPECT_EQ(g.fadeLeft, v.fadeLeft) << c.name << " slot " << i;
            EXPECT_EQ(g.sounded, v.sounded) << c.name << " slot " << i;
            EXPECT_NEAR(g.position, v.position, 1e-9) << c.name << " slot " << i;
        }
        EXPECT_EQ(generic.keysStarted(), c.voices) << c.name;
    }
}

// Going back to a saved state brings back every voice, the reflection and the
// counters: the same starts then give the same output. The queue is not part of it,
// and a voice started again from its record counts no latency.
TEST_F(SamplerCoreTest, ARestoredSnapshotRendersAsTheSavedStateDid) {
    std::vector<float> noise(30000);
    std::mt19937 random(4);
    std::uniform_real_distribution<float> level(-0.5f, 0.5f);
    for (float& v : noise) {
        v = level(random);
    }
    core.setReflection(0.4f);
    for (float pan : {-0.8f, 0.3f}) {
        play(noise, 0.5f, pan, 0.9f, 0, VoiceStage::binaural(pan, 48000));
    }
    // Brings the voices to the middle of their sample and fills the delay line, so the saved state
    // holds more than fresh voices.
    render(700);
    SamplerCore::Snapshot saved = core.makeSnapshot();
    core.save(saved);
    const std::int64_t framesAt = core.framesRendered();

    Latency::reset();
    ASSERT_TRUE(play(noise, 0.7f, 0.6f, 1.2f, 1, VoiceStage::binaural(0.6f, 48000)));
    tessul_event started[4];
    // Starting and mixing are called separately here, because the test needs the record of the
    // start to repeat it later. The event time of 1 makes this first start count a latency.
    ASSERT_EQ(core.startQueued(5'000'000, started, 4), 1);
    EXPECT_EQ(Latency::count(), 1);
    left.assign(500, 7.0f);
    right.assign(500, 7.0f);
    core.mix(500, left.data(), right.data());
    const std::vector<float> firstLeft = left;
    const std::vector<float> firstRight = right;
    // Moves the voices and the reflection well past the compared stretch, so an incomplete restore
    // cannot pass by chance.
    render(2000);

    core.restore(saved);
    EXPECT_EQ(core.framesRendered(), framesAt);
    // The third start came after the save, so going back takes it out of the counter again;
    // starting it from its record brings the count to 3.
    EXPECT_EQ(core.keysStarted(), 2);
    core.startAgain(started[0]);
    left.assign(500, 7.0f);
    right.assign(500, 7.0f);
    core.mix(500, left.data(), right.data());
    // Compared bit for bit: restored positions, filter states and delay line must be the saved
    // ones, not merely close to them.
    EXPECT_EQ(left, firstLeft);
    EXPECT_EQ(right, firstRight);
    EXPECT_EQ(core.keysStarted(), 3);
    EXPECT_EQ(Latency::count(), 1) << "a voice started again counts no latency";
    Latency::reset();
}

TEST(SamplerCoreDeathTest, BrokenPreconditionsStopTheProgram) {
    // Runs each dying statement in a freshly started copy of the test program instead of a bare
    // fork, which is the reliable choice when the process may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fade length is derived from the sample rate. NaN, infinity and a finite but huge rate
    // all give a length no integer can hold, so each must be stopped before the conversion.
    EXPECT_DEATH(SamplerCore(std::numeric_limits<double>::quiet_NaN(), 512), "fade length");
    EXPECT_DEATH(SamplerCore(std::numeric_limits<double>::infinity(), 512), "fade length");
    EXPECT_DEATH(SamplerCore(1e300, 512), "fade length");
    EXPECT_DEATH(SamplerCore(48000, 0xffff'ffffu), "queue");

    SamplerCore core(48000, 512);
    float l[4];
    float r[4];
    EXPECT_DEATH(core.render(-1, l, r, 0), "negative frame count");
    // A real address, so it is the length that gets refused: 0x1'0000'0000 is the first value that
    // needs more than 32 bits, and -1 is negative.
    const float frame = 0;
    EXPECT_DEATH(core.play(Sample{&frame, 0x1'0000'0000}, 1, 0, 1, 0, VoiceStage::none), "32 bits");
    EXPECT_DEATH(core.play(Sample{&frame, -1}, 1, 0, 1, 0, VoiceStage::none), "32 bits");
}

} // namespace
} // namespace tessul
