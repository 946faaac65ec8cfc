/*
 * Passes the events of one active source to onKey. Ordinary keys go straight through, while a
 * modifier first updates flags_, from which ModifierKeys::isDown then decides what is reported, if
 * anything.
 */
#include "app/KeyTap.h"

#include "core/ModifierKeys.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tessul {

KeyTap::KeyTap(std::vector<std::unique_ptr<KeySource>> sources) : sources_(std::move(sources)) {}

KeyTap::~KeyTap() = default;

bool KeyTap::start() {
    if (active_) {
        return true;
    }
    for (const auto& source : sources_) {
        // Cleared before each attempt, so a modifier still marked as held when an earlier run
        // stopped does not leak into this one.
        flags_ = 0;
        if (source->start([this](const RawKeyEvent& event) { handle(event); })) {
            active_ = source.get();
            return true;
        }
    }
    return false;
}

void KeyTap::stop() {
    if (active_) {
        active_->stop();
        active_ = nullptr;
    }
}

bool KeyTap::enabled() const {
    return active_ && active_->running();
}

bool KeyTap::allowed() const {
    for (const auto& source : sources_) {
        if (source->available()) {
            return true;
        }
    }
    return false;
}

std::string KeyTap::requestAccess() {
    // Stays as it is when the account has no entry; the user's shell then expands it in the
    // command.
    std::string user = "$USER";
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) {
        user = entry->pw_name;
    }
    return "Tessul hears your typing through the keyboard devices in /dev/input, which only "
           "members of the \"input\" group may read. Add yourself to it in a terminal with\n\n"
           "    sudo usermod -aG input " +
           user + "\n\nthen log out and log in again.";
}

void KeyTap::handle(const RawKeyEvent& event) {
    const std::int64_t code = event.code;
    if (!ModifierKeys::isModifier(code)) {
        onKey(code, event.down, event.nanos);
        return;
    }
    // A modifier-change event happens on each caps lock press only, and on each press
    // and release of the other modifiers.
    if (code == ModifierKeys::capsLock) {
        if (!event.down) {
            return;
        }
    } else {
        // Every modifier besides caps lock and fn needs an entry in deviceBits, since at() throws
        // without one.
        const std::uint64_t bit =
            code == ModifierKeys::fn ? ModifierKeys::fnBit : ModifierKeys::deviceBits().at(code);
        // A release clears just this bit and leaves the other held modifiers set.
        flags_ = event.down ? flags_ | bit : flags_ & ~bit;
    }
    if (const auto down = ModifierKeys::isDown(code, flags_)) {
        onKey(code, *down, event.nanos);
    }
}

} // namespace tessul
