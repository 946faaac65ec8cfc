/*
 * Builds the neutral chain once, on first use, and shares it read-only.
 */
#include "core/ChainParams.h"

namespace tessul {

const ChainParams& ChainParams::neutral() {
    static const ChainParams value;
    return value;
}

} // namespace tessul
