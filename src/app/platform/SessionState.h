// Whether the user's session is locked or out of sight. Linux has no system-wide
// secure-input flag, so a locked screen (or a session switched away from) counts as
// secure input: nothing sounds while the user types a password into the lock screen.
#pragma once

namespace tessul {

class SessionState {
public:
    virtual ~SessionState() = default;

    // True while the session is locked or not the active one. Never blocks: it answers
    // from what the system last reported, and false when it cannot tell.
    virtual bool locked() const = 0;
};

} // namespace tessul
