// The sample library's "index.json": any text reads as a list of entries or as
// nothing, and every entry read is written and read back equal.
#include "Harness.h"

#include "app/SampleInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    const auto entries = sampleIndexFromText(fuzz::text(data, size));
    if (!entries) {
        return 0;
    }
    for (const SampleInfo& entry : *entries) {
        if (sampleInfoFromJson(toJson(entry)) != entry) {
            fuzz::broken();
        }
    }
    return 0;
}
