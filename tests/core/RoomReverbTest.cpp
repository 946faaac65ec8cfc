/*
 * Feeds impulses, noise and silence through a stereo reverb at 48 kHz and compares what comes out.
 * Every test works in place: a buffer pair goes in, is overwritten with the result, and the reverb
 * keeps its tail between calls, so the order of the calls is part of each test. A new reverb is
 * bypassed, so a test that wants the wet sound must lift the bypass before it processes. With the
 * mix at 100 the dry sound is gone and what remains is the tail alone, which is why the tail tests
 * use that setting.
 */
#include "core/RoomReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tessul {
namespace {

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames) : left(frames), right(frames) {}
};

// Both channels get the same click, so a difference between them afterwards comes from the reverb.
// Needs at least one frame, because frame 0 is written unconditionally.
Stereo impulse(std::size_t frames) {
    Stereo s(frames);
    s.left[0] = s.right[0] = 1.0f;
    return s;
}

// Processes in 128-frame buffers, as the output does.
void process(RoomReverb& reverb, Stereo& s) {
    // The last buffer may be short: 4800 frames make 37 buffers of 128 and one of 64, so lengths
    // that are no multiple of 128 are exercised too.
    for (std::size_t at = 0; at < s.left.size(); at += 128) {
        const auto n = static_cast<std::int64_t>(std::min<std::size_t>(128, s.left.size() - at));
        reverb.process(n, s.left.data() + at, s.right.data() + at);
    }
}

// Milliseconds until the tail of an impulse stays below -60 dB of its loudest frame.
double ringMs(RoomReverb::Preset preset) {
    RoomReverb reverb;
    reverb.setPreset(preset);
    reverb.setMix(100);
    reverb.setBypass(false);
    Stereo s = impulse(4 * 48000);
    process(reverb, s);
    float loudest = 0;
    for (float v : s.left) {
        loudest = std::max(loudest, std::fabs(v));
    }
    // Keeps the last frame above the threshold rather than stopping at the first quiet one, since
    // a tail swings through zero many times. An output of pure silence would give 0 ms. At 48
    // frames per millisecond, a last loud frame of 4800 gives 100 ms.
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.left.size(); ++i) {
        if (std::fabs(s.left[i]) > loudest * 0.001f) {
            last = i;
        }
    }
    return static_cast<double>(last) / 48.0;
}

TEST(RoomReverbTest, ABypassedReverbPassesTheSoundUnchanged) {
    RoomReverb reverb;
    EXPECT_TRUE(reverb.bypassed()) << "a new reverb is bypassed";
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1, 1);
    Stereo s(4800);
    for (std::size_t i = 0; i < s.left.size(); ++i) {
        s.left[i] = noise(random);
        s.right[i] = noise(random);
    }
    // The reverb overwrites its input, so the reference must be copied first. The comparison is
    // bit for bit: setting a room and a mix must neither lift the bypass nor scale the sound.
    const Stereo before = s;
    reverb.setPreset(RoomReverb::Preset::mediumChamber);
    reverb.setMix(8);
    process(reverb, s);
    EXPECT_EQ(s.left, before.left);
    EXPECT_EQ(s.right, before.right);
}

TEST(RoomReverbTest, TheMixCrossfadesDryAndWetAndLargerRoomsRingLonger) {
    RoomReverb reverb;
    reverb.setPreset(RoomReverb::Preset::smallRoom);
    reverb.setMix(6);
    reverb.setBypass(false);
    Stereo s = impulse(48000);
    process(reverb, s);
    // A mix of 6 leaves 94 percent of the dry click of 1.0 in frame 0. The tail sum below starts
    // at frame 1 to leave this dry click out.
    EXPECT_FLOAT_EQ(s.left[0], 0.94f) << "the wet part arrives later";
    double tail = 0;
    for (std::size_t i = 1; i < s.left.size(); ++i) {
        tail += static_cast<double>(std::fabs(s.left[i]) + std::fabs(s.right[i]));
    }
    EXPECT_GT(tail, 0.0);
    EXPECT_NE(s.left, s.right) << "the two channels reverberate apart";

    const double small = ringMs(RoomReverb::Preset::smallRoom);
    const double medium = ringMs(RoomReverb::Preset::mediumRoom);
    const double chamber = ringMs(RoomReverb::Preset::mediumChamber);
    EXPECT_GT(small, 100.0);
    EXPECT_LT(small, medium);
    EXPECT_LT(medium, chamber);
    EXPECT_LT(chamber, 4000.0);
}

TEST(RoomReverbTest, ANewRoomOrAReturnFromBypassStartsWithoutTheOldTail) {
    RoomReverb reverb;
    reverb.setMix(100);
    reverb.setBypass(false);
    Stereo loud = impulse(4800);
    process(reverb, loud);

    // The room changes right after the click, while its tail still rings. Silent input at full mix
    // can only bring out what the lines hold, so exact zeros show that they were emptied.
    reverb.setPreset(RoomReverb::Preset::mediumRoom);
    Stereo quiet(4800);
    process(reverb, quiet);
    EXPECT_EQ(quiet.left, std::vector<float>(4800, 0.0f));

    loud = impulse(4800);
    process(reverb, loud);
    reverb.setBypass(true);
    Stereo passed(128);
    process(reverb, passed);
    reverb.setBypass(false);
    Stereo after(4800);
    process(reverb, after);
    EXPECT_EQ(after.left, std::vector<float>(4800, 0.0f));
    EXPECT_EQ(after.right, std::vector<float>(4800, 0.0f));
}

// Going back to a saved state brings the tail back as it was, whatever ran since:
// the same input then gives the same output. A saved bypassed reverb comes back
// bypassed, to start again from silent lines.
TEST(RoomReverbTest, ARestoredSnapshotProcessesAsTheSavedStateDid) {
    for (const bool live : {true, false}) {
        RoomReverb reverb;
        reverb.setPreset(RoomReverb::Preset::mediumChamber);
        reverb.setMix(40);
        reverb.setBypass(!live);
        Stereo before = impulse(3000);
        process(reverb, before);
        RoomReverb::Snapshot saved = reverb.makeSnapshot();
        reverb.save(saved);
        reverb.setBypass(false);
        Stereo first = impulse(2000);
        process(reverb, first);
        // Loud noise on the left overwrites whatever the reverb held when it was saved, so a
        // restore that left part of the state behind would show in the next output.
        Stereo noise = impulse(5000);
        std::mt19937 random(2);
        std::uniform_real_distribution<float> level(-1, 1);
        for (float& v : noise.left) {
            v = level(random);
        }
        process(reverb, noise);
        reverb.restore(saved);
        Stereo again = impulse(2000);
        process(reverb, again);
        EXPECT_EQ(again.left, first.left) << (live ? "live" : "bypassed");
        EXPECT_EQ(again.right, first.right) << (live ? "live" : "bypassed");
    }
}

} // namespace
} // namespace tessul
