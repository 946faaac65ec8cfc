// Turns one keyboard's stream of evdev records into presses and releases: auto-repeats
// are dropped, and after SYN_DROPPED the lost frames are skipped and the keys are
// brought back in step with the kernel's own key state.
#pragma once

#include "app/platform/KeySource.h"

#include <linux/input.h>

#include <bitset>
#include <cstdint>
#include <functional>

namespace tessul {

class EvdevParser {
public:
    using KeyState = std::bitset<KEY_CNT>;
    // Reads which keys the kernel holds down now (EVIOCGKEY); false when it cannot.
    using StateReader = std::function<bool(KeyState&)>;

    explicit EvdevParser(StateReader reader);

    // Feeds one record read at host time `now`; key events go to `out`, each with its
    // own time when that is plausible, else `now`.
    void feed(const input_event& record, std::uint64_t now, const KeySource::Sink& out);

private:
    void resync(std::uint64_t now, const KeySource::Sink& out);

    StateReader reader_;
    KeyState held_;
    bool dropped_ = false;
};

} // namespace tessul
