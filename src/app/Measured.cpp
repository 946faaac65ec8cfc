/*
 * Stores the diagnostics before notifying, so listeners read the new values.
 */
#include "app/Measured.h"

namespace tessul {

void Measured::setDiagnostics(const Diagnostics& diagnostics) {
    diagnostics_ = diagnostics;
    emit diagnosticsChanged();
}

} // namespace tessul
