#include "platform/evdev/EvdevHotKeySource.h"

namespace tessul {

EvdevHotKeySource::EvdevHotKeySource(std::string folder) : source_(std::move(folder)) {}

bool EvdevHotKeySource::registerChord(const HotKeyChord& chord, std::function<void()> onPress) {
    source_.stop();
    detector_.emplace(chord);
    onPress_ = std::move(onPress);
    return source_.start([this](const RawKeyEvent& event) {
        if (detector_->feed(event.code, event.down) && onPress_) {
            onPress_();
        }
    });
}

} // namespace tessul
