#include "app/SoundEngine.h"

#include "app/OutputDevice.h"

#include <algorithm>

namespace tessul {

SoundEngine::SoundEngine(std::unique_ptr<AudioOutput> output, const DeviceFacts& devices,
                         Clock clock, QObject* parent)
    : QObject(parent), devices_(devices), clock_(std::move(clock)), output_(std::move(output)) {
    output_->setRenderer(this);
    // Called on the server's thread: the reaction belongs on the main thread.
    output_->setOnLost([this] {
        QMetaObject::invokeMethod(
            this, [this] { outputLost(); }, Qt::QueuedConnection);
    });
    output_->prepare();
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &SoundEngine::tick);
    timer_.start();
}

SoundEngine::~SoundEngine() {
    output_.reset();
}

bool SoundEngine::ensureRunning() {
    lastUse_ = clock_();
    return output_->isRunning() || output_->start();
}

void SoundEngine::setBank(std::unique_ptr<VoiceBank> bank) {
    retired_.retire(std::move(bank_), clock_());
    bank_ = std::move(bank);
}

void SoundEngine::setRoom(Room room) {
    struct Setting {
        RoomReverb::Preset preset;
        float mix;
    };
    std::optional<Setting> setting;
    switch (room) {
    case Room::dry:
        break;
    case Room::desk:
        setting = Setting{RoomReverb::Preset::smallRoom, 6};
        break;
    case Room::studio:
        setting = Setting{RoomReverb::Preset::mediumRoom, 9};
        break;
    case Room::wood:
        setting = Setting{RoomReverb::Preset::mediumChamber, 8};
        break;
    }
    if (!setting) {
        room_.setBypass(true);
        return;
    }
    room_.setPreset(setting->preset);
    room_.setMix(setting->mix);
    room_.setBypass(false);
}

void SoundEngine::audition(const std::vector<float>& buffer, float gain) {
    if (buffer.size() < 2 || !ensureRunning()) {
        return;
    }
    auto bank = std::make_unique<VoiceBank>();
    bank->add("audition", {buffer});
    const Sample sample = bank->pool("audition").front();
    // Never current: it lives its 3 s in the retired list and goes with the others.
    retired_.retire(std::move(bank), clock_());
    core_.play(sample, gain, 0, 1, 0, VoiceStage::none);
}

bool SoundEngine::idleBeyondLimit(std::uint64_t now) const {
    if (!lastUse_) {
        return true;
    }
    const std::uint64_t limit =
        OutputDevice::isBluetooth(devices_) ? bluetoothIdleNanos : idleNanos;
    return now > *lastUse_ && now - *lastUse_ > limit;
}

void SoundEngine::tick() {
    const std::uint64_t now = clock_();
    retired_.drop(now);
    if (output_->isRunning() && idleBeyondLimit(now)) {
        output_->pause();
    }
}

void SoundEngine::outputLost() {
    if (!idleBeyondLimit(clock_())) {
        ensureRunning();
    }
}

void SoundEngine::setVolume(float volume) {
    volume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

void SoundEngine::render(std::uint32_t frames, float* left, float* right,
                         std::uint64_t nowNanos) noexcept {
    core_.render(frames, left, right, nowNanos);
    room_.process(frames, left, right);
    limiter_.process(frames, left, right);
    // A volume change glides over one buffer instead of clicking.
    const float target = volume_.load(std::memory_order_relaxed);
    const float start = appliedVolume_;
    const float step = frames > 0 ? (target - start) / static_cast<float>(frames) : 0.0f;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const float v = start + step * static_cast<float>(i + 1);
        left[i] *= v;
        right[i] *= v;
    }
    appliedVolume_ = target;
}

void SoundEngine::restart() noexcept {
    core_.reset();
}

} // namespace tessul
