// The key source of a machine with neither readable keyboards nor an X11 session: it
// never hears anything, so the key tap reports that it cannot start.
#pragma once

#include "app/platform/KeySource.h"

namespace tessul {

class NullKeySource final : public KeySource {
public:
    bool available() const override { return false; }
    bool start(Sink) override { return false; }
    void stop() override {}
    bool running() const override { return false; }
};

} // namespace tessul
