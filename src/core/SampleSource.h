// Where the renderer and the board-file writer get sample buffers by name. The
// application's sample library implements it; the renderer calls it from several
// render workers and the main thread at once, so every implementation must allow
// concurrent lookups.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tessul {

class SampleSource {
public:
    virtual ~SampleSource() = default;

    // The buffer of that name (mono, 48 kHz), shared read-only; null when the source
    // has no sample of that name. Any thread, several at once.
    virtual std::shared_ptr<const std::vector<float>> samples(const std::string& name) const = 0;
};

} // namespace tessul
