// The hot key where nothing can provide one: registration always fails.
#pragma once

#include "app/platform/HotKeySource.h"

namespace tessul {

class NullHotKeySource final : public HotKeySource {
public:
    bool registerChord(const HotKeyChord&, std::function<void()>) override { return false; }
};

} // namespace tessul
