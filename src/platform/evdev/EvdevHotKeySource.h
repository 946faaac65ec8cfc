// The hot key where no X server can grab it (Wayland, the console): the chord is
// spotted in the keyboards' own evdev stream. Nothing is consumed, so the focused
// application sees the keys too.
#pragma once

#include "app/platform/HotKeySource.h"
#include "platform/evdev/ChordDetector.h"
#include "platform/evdev/EvdevKeySource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessul {

class EvdevHotKeySource final : public HotKeySource {
public:
    explicit EvdevHotKeySource(std::string folder = "/dev/input");

    // False when no keyboard can be read.
    bool registerChord(const HotKeyChord& chord, std::function<void()> onPress) override;

private:
    EvdevKeySource source_;
    std::optional<ChordDetector> detector_;
    std::function<void()> onPress_;
};

} // namespace tessul
