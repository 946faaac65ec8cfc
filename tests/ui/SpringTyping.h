// Real keystrokes for the recording views: presses of the spring pack's Model M
// recordings, a few hundred milliseconds apart after half a second of quiet, as one
// 48 kHz mono track, as a microphone by the keyboard would hear them.
#pragma once

#include "app/SampleLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace tessul::test {

inline std::vector<float> springTyping(int presses) {
    const std::filesystem::path spring = std::filesystem::path(TESSUL_PACKS_DIR) / "spring";
    std::vector<float> track;
    std::mt19937 random(19);
    std::uniform_real_distribution<double> gap(0.25, 0.4);
    double onset = 0.5;
    for (int n = 1; n <= presses; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "regular-%02d.wav", 1 + (3 * n) % 60);
        const auto press = SampleLibrary::loadAudio(spring / name);
        if (!press) {
            ADD_FAILURE() << "no " << name << " in " << spring;
            return track;
        }
        const auto at = static_cast<std::size_t>(onset * 48000);
        track.resize(std::max(track.size(), at + press->size() + 24000), 0.0f);
        for (std::size_t i = 0; i < press->size(); ++i) {
            track[at + i] += (*press)[i];
        }
        onset += gap(random);
    }
    return track;
}

} // namespace tessul::test
