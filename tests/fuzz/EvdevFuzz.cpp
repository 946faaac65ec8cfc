// One keyboard's evdev stream: the input is the key state the kernel reports after a
// lost frame (KEY_CNT bits), then input_event records. Any stream parses without
// fault into presses and releases of real key codes, none stamped in the future.
#include "Harness.h"

#include "platform/evdev/EvdevParser.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    constexpr std::size_t stateBytes = KEY_CNT / 8;
    if (size < stateBytes) {
        return 0;
    }
    EvdevParser::KeyState kernel;
    for (std::size_t bit = 0; bit < KEY_CNT; ++bit) {
        kernel[bit] = (data[bit / 8] >> (bit % 8)) & 1;
    }
    EvdevParser parser([&](EvdevParser::KeyState& state) {
        state = kernel;
        return true;
    });
    std::uint64_t now = 5'000'000'000ull;
    bool fine = true;
    const KeySource::Sink sink = [&](const RawKeyEvent& e) {
        fine &= e.code >= 0 && e.code < KEY_CNT && e.nanos <= now;
    };
    for (std::size_t at = stateBytes; at + sizeof(input_event) <= size; at += sizeof(input_event)) {
        input_event record;
        std::memcpy(&record, data + at, sizeof record);
        parser.feed(record, now, sink);
        now += 1'000'000;
    }
    if (!fine) {
        fuzz::broken();
    }
    return 0;
}
