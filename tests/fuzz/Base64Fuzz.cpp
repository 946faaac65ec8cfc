// Base64: decoding is strict and total, and any bytes encode to a text that decodes
// back to them.
#include "Harness.h"

#include "core/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessul;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string encoded = Base64::encode(bytes);
    const auto back = Base64::decode(encoded);
    if (encoded.size() != Base64::encodedLength(size) || !back ||
        !std::equal(back->begin(), back->end(), bytes.begin(), bytes.end())) {
        fuzz::broken();
    }
    if (const auto decoded = Base64::decode(fuzz::text(data, size))) {
        if (decoded->size() > size / 4 * 3 || Base64::decode(Base64::encode(*decoded)) != decoded) {
            fuzz::broken();
        }
    }
    return 0;
}
