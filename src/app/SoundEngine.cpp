#include "app/SoundEngine.h"

#include "app/OutputDevice.h"

#include <algorithm>

namespace tessul {

SoundEngine::SoundEngine(std::unique_ptr<AudioOutput> output, const DeviceFacts& devices,
                         Clock clock, QObject* parent)
    : QObject(parent), devices_(devices), clock_(std::move(clock)),
      scratchLeft_(AudioOutput::chunkFrames), scratchRight_(AudioOutput::chunkFrames),
      output_(std::move(output)) {
    keepHistory(output_->rewinds());
    core_.setOnPlay(
        [](void* self) noexcept { static_cast<SoundEngine*>(self)->output_->voicesQueued(); },
        this);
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
    // Not reset(), which clears the pointer first: until the output is gone, a thread
    // of its own may still call restart(), which asks it.
    delete output_.get();
    (void)output_.release();
}

void SoundEngine::keepHistory(bool keep) {
    if (keep == !history_.empty()) {
        return;
    }
    kept_ = 0;
    if (!keep) {
        std::vector<Call>().swap(history_);
        return;
    }
    // Calls of at most a chunk each, and a few to spare for shorter ones.
    history_ = std::vector<Call>(historyFrames / AudioOutput::chunkFrames + 8);
    for (Call& call : history_) {
        call.core = core_.makeSnapshot();
        call.room = room_.makeSnapshot();
    }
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

void SoundEngine::process(std::uint32_t frames, std::uint32_t glide, float* left, float* right,
                          float volume) noexcept {
    core_.mix(frames, left, right);
    room_.process(frames, left, right);
    limiter_.process(frames, left, right);
    // A volume change glides over one buffer instead of clicking; there is no click to
    // avoid when nothing sounded before.
    if (quiet_) {
        appliedVolume_ = volume;
    }
    const float start = appliedVolume_;
    const float step = glide > 0 ? (volume - start) / static_cast<float>(glide) : 0.0f;
    // Silence is told from the samples before the volume, in the same pass.
    bool sounded = false;
    for (std::uint32_t i = 0; i < frames; ++i) {
        sounded |= left[i] != 0.0f || right[i] != 0.0f;
        const float v = start + step * static_cast<float>(i + 1);
        left[i] *= v;
        right[i] *= v;
    }
    quiet_ = !sounded;
    appliedVolume_ = frames == glide ? volume : start + step * static_cast<float>(frames);
}

void SoundEngine::render(std::uint32_t frames, float* left, float* right,
                         std::uint64_t nowNanos) noexcept {
    std::uint64_t staleBefore = 0;
    // Only a buffer with a time tells how late it is.
    if (fresh_.exchange(false, std::memory_order_acquire) && nowNanos != 0) {
        const std::uint64_t now = clock_();
        staleBefore = now > staleNanos ? now - staleNanos : 0;
    }
    if (history_.empty()) {
        core_.startQueued(nowNanos, nullptr, 0, staleBefore);
        process(frames, frames, left, right, volume_.load(std::memory_order_relaxed));
        position_ += frames;
        return;
    }
    newest_ = (newest_ + 1) % history_.size();
    kept_ = std::min(kept_ + 1, history_.size());
    Call& call = history_[newest_];
    call.position = position_;
    call.frames = frames;
    call.volume = volume_.load(std::memory_order_relaxed);
    core_.save(call.core);
    room_.save(call.room);
    call.limiter = limiter_;
    call.appliedVolume = appliedVolume_;
    call.quiet = quiet_;
    const int started =
        core_.startQueued(nowNanos, call.starts.data(), Call::startsKept, staleBefore);
    call.startCount = std::min(started, Call::startsKept);
    call.complete = started <= Call::startsKept;
    process(frames, frames, left, right, call.volume);
    position_ += frames;
}

std::uint32_t SoundEngine::rewindLimit() const noexcept {
    // Back through the calls that started no voice, and into the newest one that did:
    // the voices of a call that is rendered again start again at its beginning, but
    // those of a later call would be lost.
    std::uint64_t oldest = position_;
    for (std::size_t k = 0; k < kept_; ++k) {
        const Call& call = history_[(newest_ + history_.size() - k) % history_.size()];
        if (!call.complete) {
            break;
        }
        oldest = call.position;
        if (call.startCount > 0) {
            break;
        }
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(position_ - oldest, historyFrames));
}

bool SoundEngine::rewind(std::uint32_t frames) noexcept {
    if (frames == 0) {
        return true;
    }
    if (frames > rewindLimit()) {
        return false;
    }
    const std::uint64_t target = position_ - frames;
    // The call that holds the target: its state comes back, its voices start again,
    // and it renders again up to the target. The calls after it are dropped.
    std::size_t back = 0;
    while (history_[(newest_ + history_.size() - back) % history_.size()].position > target) {
        ++back;
    }
    const std::size_t at = (newest_ + history_.size() - back) % history_.size();
    const Call& call = history_[at];
    core_.restore(call.core);
    room_.restore(call.room);
    limiter_ = call.limiter;
    appliedVolume_ = call.appliedVolume;
    quiet_ = call.quiet;
    for (int i = 0; i < call.startCount; ++i) {
        core_.startAgain(call.starts[static_cast<std::size_t>(i)]);
    }
    const auto length = static_cast<std::uint32_t>(target - call.position);
    if (length > 0) {
        process(length, call.frames, scratchLeft_.data(), scratchRight_.data(), call.volume);
    }
    // The next render begins at the target as a call of its own.
    newest_ = (at + history_.size() - 1) % history_.size();
    kept_ -= back + 1;
    position_ = target;
    return true;
}

void SoundEngine::restart() noexcept {
    // What the new stream's output does is known now, also when it was made later
    // than the engine.
    keepHistory(output_->rewinds());
    // Keys typed while the new stream is being built wait for it, unless stale.
    const std::uint64_t now = clock_();
    core_.reset(now > staleNanos ? now - staleNanos : 1);
    kept_ = 0;
    position_ = 0;
    fresh_.store(true, std::memory_order_release);
}

} // namespace tessul
