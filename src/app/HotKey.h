// The one global hot key: an action called once per press of a key with exactly the
// given modifiers, wherever the focus is. The application registers Alt+Super+K.
#pragma once

#include "app/platform/HotKeySource.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tessul {

class HotKey {
public:
    // Modifier bits of `modifiers`: command (Super) 0x100, shift 0x200, option (Alt) 0x800,
    // control 0x1000.
    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    // `keyCode` is a virtual key code. Registers at once with `source`; without one
    // nothing is registered.
    HotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::function<void()> onPress,
           std::unique_ptr<HotKeySource> source);
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    // Whether the registration succeeded; when not, the hot key never fires.
    bool registered() const { return registered_; }

    // The chord of a virtual key code and modifier bits.
    static HotKeyChord chord(std::uint32_t keyCode, std::uint32_t modifiers);

private:
    std::function<void()> onPress_;
    std::unique_ptr<HotKeySource> source_;
    bool registered_ = false;
};

} // namespace tessul
