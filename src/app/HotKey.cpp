/*
 * Registers one chord at construction; the callback given to the source captures this object, and
 * an empty action makes a press do nothing.
 */
#include "app/HotKey.h"

namespace tessul {

HotKey::HotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::function<void()> onPress,
               std::unique_ptr<HotKeySource> source)
    : onPress_(std::move(onPress)), source_(std::move(source)) {
    if (source_) {
        registered_ = source_->registerChord(chord(keyCode, modifiers), [this] {
            if (onPress_) {
                onPress_();
            }
        });
    }
}

// The source goes before the action its callback uses, because members are destroyed in reverse
// order of declaration.
HotKey::~HotKey() = default;

HotKeyChord HotKey::chord(std::uint32_t keyCode, std::uint32_t modifiers) {
    return HotKeyChord{keyCode, (modifiers & command) != 0, (modifiers & option) != 0,
                       (modifiers & control) != 0, (modifiers & shift) != 0};
}

} // namespace tessul
