// The session state where no login manager answers: never locked.
#pragma once

#include "app/platform/SessionState.h"

namespace tessul {

class NullSessionState final : public SessionState {
public:
    bool locked() const override { return false; }
};

} // namespace tessul
