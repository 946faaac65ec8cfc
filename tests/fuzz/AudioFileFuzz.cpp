// Audio files of any format the decoder knows: reading gives a buffer within the
// longest recording at 48 kHz, or nothing.
#include "Harness.h"

#include "app/platform/AudioFiles.h"
#include "core/Limits.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    // No extension: the decoder finds the format from the bytes alone.
    const std::filesystem::path file = fuzz::scratch() / "input";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (const auto samples = AudioFiles::read(file)) {
        if (samples->empty() || std::ssize(*samples) > Limits::maxRecordingFrames + 64) {
            fuzz::broken();
        }
    }
    return 0;
}
