/*
 * Feeds scripted key events to a ChordDetector and compares how often it fires with the number
 * each case expects. A table holds the cases, and one loop plays each through a detector of its
 * own. No input device is needed, since the events are plain code and up-or-down pairs.
 */
#include "platform/evdev/ChordDetector.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace tessul {
namespace {

struct Step {
    int code;
    bool down;
};

struct ChordCase {
    std::string name;
    std::vector<Step> steps;
    // The total over the whole sequence; which step fired is not checked.
    int fires;
};

const HotKeyChord altSuperK{40, true, true, false, false}; // the K key's virtual code

TEST(ChordDetector, firesOncePerPressOfExactlyTheChord) {
    const std::vector<ChordCase> cases{
        {"left alt, left super, K", {{KEY_LEFTALT, true}, {KEY_LEFTMETA, true}, {KEY_K, true}}, 1},
        {"right-hand modifiers",
         {{KEY_RIGHTMETA, true}, {KEY_RIGHTALT, true}, {KEY_K, true}, {KEY_K, false}},
         1},
        {"K alone", {{KEY_K, true}, {KEY_K, false}}, 0},
        {"alt only", {{KEY_LEFTALT, true}, {KEY_K, true}}, 0},
        {"an extra shift",
         {{KEY_LEFTALT, true}, {KEY_LEFTMETA, true}, {KEY_LEFTSHIFT, true}, {KEY_K, true}},
         0},
        {"K before the modifiers", {{KEY_K, true}, {KEY_LEFTALT, true}, {KEY_LEFTMETA, true}}, 0},
        {"a modifier released before K",
         {{KEY_LEFTALT, true}, {KEY_LEFTMETA, true}, {KEY_LEFTALT, false}, {KEY_K, true}},
         0},
        {"K pressed twice while held",
         {{KEY_LEFTALT, true},
          {KEY_LEFTMETA, true},
          {KEY_K, true},
          {KEY_K, false},
          {KEY_K, true},
          {KEY_K, false},
          {KEY_LEFTMETA, false},
          {KEY_LEFTALT, false}},
         2},
        {"a second press without a release (two keyboards)",
         {{KEY_LEFTALT, true}, {KEY_LEFTMETA, true}, {KEY_K, true}, {KEY_K, true}},
         1},
        {"another key with the modifiers",
         {{KEY_LEFTALT, true}, {KEY_LEFTMETA, true}, {KEY_J, true}},
         0},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because several sequences end with keys still down, and a
        // shared detector would carry those into the next case.
        ChordDetector detector(KEY_K, altSuperK);
        int fires = 0;
        for (const auto& step : c.steps) {
            // Summing catches repeated fires as well as missing ones: K pressed, released and
            // pressed again under held modifiers must give 2, but two presses with no release
            // between them only 1.
            fires += detector.feed(step.code, step.down) ? 1 : 0;
        }
        EXPECT_EQ(fires, c.fires) << c.name;
    }
}

} // namespace
} // namespace tessul
