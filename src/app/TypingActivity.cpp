/*
 * Stores each value before emitting its signal, so directly connected slots read the new one.
 */
#include "app/TypingActivity.h"

namespace tessul {

void TypingActivity::setTyping(bool typing) {
    typing_ = typing;
    emit typingChanged();
}

void TypingActivity::setLastCode(OptionalKeyCode code) {
    lastCode_ = code;
    emit lastCodeChanged();
}

} // namespace tessul
