#include "app/HotKey.h"

#include "platform/KeyBackends.h"
#include "platform/KeyCodes.h"

namespace tessul {

HotKey::HotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::function<void()> onPress)
    : HotKey(keyCode, modifiers, std::move(onPress), KeyBackends::hotKeySource()) {}

HotKey::HotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::function<void()> onPress,
               std::unique_ptr<HotKeySource> source)
    : onPress_(std::move(onPress)), source_(std::move(source)) {
    const auto wanted = chord(keyCode, modifiers);
    if (wanted && source_) {
        registered_ = source_->registerChord(*wanted, [this] {
            if (onPress_) {
                onPress_();
            }
        });
    }
}

HotKey::~HotKey() = default;

std::optional<HotKeyChord> HotKey::chord(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto code = KeyCodes::toLinux(keyCode);
    if (!code) {
        return std::nullopt;
    }
    return HotKeyChord{*code, (modifiers & command) != 0, (modifiers & option) != 0,
                       (modifiers & control) != 0, (modifiers & shift) != 0};
}

} // namespace tessul
