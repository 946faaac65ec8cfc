// The hot key in an X11 session: a passive grab of the key with its modifiers on the
// root window, once for each state of NumLock and CapsLock, because the server matches
// the modifier state exactly.
#pragma once

#include "app/platform/HotKeySource.h"

#include <functional>
#include <memory>
#include <string>

namespace tessul {

class X11HotKeySource final : public HotKeySource {
public:
    // An empty `display` means $DISPLAY.
    explicit X11HotKeySource(std::string display = {});
    // Releases the grabs.
    ~X11HotKeySource() override;

    // False without a display, or when another client already grabs the combination.
    bool registerChord(const HotKeyChord& chord, std::function<void()> onPress) override;

private:
    struct Connection;
    void drain();

    std::string display_;
    std::function<void()> onPress_;
    std::unique_ptr<Connection> connection_;
};

} // namespace tessul
