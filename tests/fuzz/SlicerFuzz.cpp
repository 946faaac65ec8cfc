// The keystroke slicer: the input is a sample rate (a 64-bit float) followed by the
// recording's 32-bit float samples. Any rate and any samples slice without fault, and
// every stroke lies inside the recording.
#include "Harness.h"

#include "core/Slicer.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    double rate = 0;
    if (size < sizeof rate) {
        return 0;
    }
    std::memcpy(&rate, data, sizeof rate);
    std::vector<float> recording((size - sizeof rate) / sizeof(float));
    if (!recording.empty()) {
        std::memcpy(recording.data(), data + sizeof rate, recording.size() * sizeof(float));
    }

    const auto strokes = Slicer::strokes(recording, rate);
    double last = -1;
    for (const auto& stroke : strokes) {
        if (stroke.samples.empty() || stroke.samples.size() > recording.size() ||
            !(stroke.start > last)) {
            fuzz::broken();
        }
        last = stroke.start;
    }
    const auto best = Slicer::best(strokes, 16, 30);
    if (best.size() > std::min<std::size_t>(16, strokes.size())) {
        fuzz::broken();
    }
    return 0;
}
