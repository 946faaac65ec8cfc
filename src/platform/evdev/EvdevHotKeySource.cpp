#include "platform/evdev/EvdevHotKeySource.h"

#include "platform/KeyCodes.h"

namespace tessul {

EvdevHotKeySource::EvdevHotKeySource(std::string folder) : source_(std::move(folder)) {}

bool EvdevHotKeySource::registerChord(const HotKeyChord& chord, std::function<void()> onPress) {
    source_.stop();
    const auto key = KeyCodes::toLinux(chord.code);
    if (!key) {
        return false;
    }
    detector_.emplace(*key, chord);
    onPress_ = std::move(onPress);
    return source_.start([this](const RawKeyEvent& event) {
        // The device stream is in Linux input codes, which fit an int.
        if (detector_->feed(static_cast<int>(event.code), event.down) && onPress_) {
            onPress_();
        }
    });
}

} // namespace tessul
